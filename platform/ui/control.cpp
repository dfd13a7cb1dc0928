// Controls over Qt widgets: native widget life, focus, tab order, posted messages and the
// controls' stored properties. The keyboard steps are in keys.cpp, components in component.cpp.
#include "platform/ui/control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

#include "platform/ui/dispatch.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace {

// The event type of messages queued with TControl::PostMessage.
QEvent::Type MessageEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class TMessageEvent : public QEvent {
 public:
  TMessageEvent(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
      : QEvent(MessageEventType()), Msg(msg), WParam(wParam), LParam(lParam) {}
  unsigned Msg;
  std::uintptr_t WParam;
  std::intptr_t LParam;
};

}  // namespace

// Watches the native widget (and any widget a control adds) for the control, and receives the
// control's posted messages. It lives as long as the control, so a message posted before a
// re-creation still arrives.
class TNativeBridge : public QObject {
 public:
  explicit TNativeBridge(TControl* control) : control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    bool consumed = false;
    if (Dispatch([&] { consumed = control_->HandleEvent(watched, event); })) return consumed;
    // A handler failed: the rest of that input event is dropped, as it would have been had
    // the error ended the whole handling. Other events still reach the widget.
    const QEvent::Type type = event->type();
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
           type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
  }

  bool event(QEvent* event) override {
    if (event->type() != MessageEventType()) return QObject::event(event);
    const auto* message = static_cast<TMessageEvent*>(event);
    Dispatch([&] { control_->HandleMessage(message->Msg, message->WParam); });
    return true;
  }

 private:
  TControl* control_;
};

// ---- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), bridge_(std::make_unique<TNativeBridge>(this)) {}

TControl::~TControl() {
  if (parent_) {
    if (TForm* form = Form()) form->ForgetControl(this);
  }
  if (native_) {
    QWidget* widget = native_;
    DetachNative();
    delete widget;
  }
  if (parent_) parent_->RemoveControl(this);
}

void TControl::DetachNative() {
  // The widget may still deliver events while it dies; none of them must reach the control.
  if (native_) {
    native_->removeEventFilter(bridge_.get());
    for (QWidget* child : native_->findChildren<QWidget*>()) child->removeEventFilter(bridge_.get());
    QObject::disconnect(native_, nullptr, bridge_.get(), nullptr);
  }
  native_ = nullptr;
}

TForm* TControl::Form() const {
  const TControl* top = this;
  while (top->parent_) top = top->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    if (TForm* form = Form()) form->ForgetControl(this);
    parent_->RemoveControl(this);
    parent_ = nullptr;
    if (native_) native_->setParent(nullptr);
  }
  if (!parent) return;
  parent_ = parent;
  parent->InsertControl(this);
  if (parent->native_) {
    if (native_) {
      native_->setParent(parent->native_);
      native_->setVisible(visible_);
    } else {
      CreateHandle();
    }
    parent->UpdateNativeTabOrder();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (native_) native_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetEnabled(bool value) {
  enabled_ = value;
  if (native_) native_->setEnabled(value);
}

void TControl::SetVisible(bool value) {
  visible_ = value;
  if (native_) native_->setVisible(value);
}

void TControl::SetHint(const QString& value) {
  hint_ = value;
  if (native_) native_->setToolTip(value);
}

int TControl::TabOrder() const {
  if (!parent_) return -1;
  const auto& list = parent_->controls_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TControl::SetTabOrder(int value) {
  if (parent_) parent_->MoveControl(this, value);
}

void TControl::SetTabStop(bool value) {
  tabStop_ = value;
  if (native_) ApplyTabStop();
}

void TControl::ApplyTabStop() {
  const Qt::FocusPolicy policy = native_->focusPolicy();
  if (policy == Qt::NoFocus) return;  // a control that never takes the focus stays so
  native_->setFocusPolicy(tabStop_ ? Qt::FocusPolicy(policy | Qt::TabFocus) : Qt::FocusPolicy(policy & ~Qt::TabFocus));
}

void TControl::HandleNeeded() {
  if (native_) return;
  if (parent_) {
    parent_->HandleNeeded();
    if (native_) return;  // the container built it along with its own
  }
  CreateHandle();
}

void TControl::CreateHandle() {
  QWidget* parentWidget = parent_ ? parent_->native_.data() : nullptr;
  QWidget* widget = CreateNative(parentWidget);
  native_ = widget;
  widget->setGeometry(left_, top_, width_, height_);
  widget->setEnabled(enabled_);
  widget->setToolTip(hint_);
  ApplyTabStop();
  widget->installEventFilter(bridge_.get());
  if (parentWidget) widget->setVisible(visible_);
}

void TControl::RecreateWnd() {
  if (!native_) return;
  QWidget* old = native_;
  const bool hadFocus = Focused();
  SaveNativeState();
  const bool oldVisible = old->isVisible();
  DetachNative();
  if (parent_) {
    CreateHandle();
    parent_->UpdateNativeTabOrder();
  } else {
    CreateHandle();
    if (oldVisible) native_->show();
  }
  // The new widget takes the focus before the old one goes, so focus never passes through
  // another control and the form sees no move.
  if (hadFocus) native_->setFocus(Qt::OtherFocusReason);
  delete old;
}

bool TControl::Focused() const { return native_ && native_->window()->focusWidget() == native_; }

bool TControl::CanFocus() const {
  return native_ && native_->focusPolicy() != Qt::NoFocus && native_->isEnabled() &&
         native_->isVisibleTo(native_->window());
}

void TControl::SetFocus() {
  TForm* form = Form();
  if (form && (!form->native_ || !form->native_->isVisible())) {
    form->SetActiveControl(this);
    return;
  }
  if (!CanFocus()) throw std::runtime_error("Cannot focus a disabled or invisible window");
  native_->setFocus(Qt::OtherFocusReason);
}

void TControl::PostMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  QCoreApplication::postEvent(bridge_.get(), new TMessageEvent(Msg, WParam, LParam));
}

void TControl::KeyDown(TKey& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TControl::KeyUp(TKey& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TControl::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

bool TControl::NativeEvent(QObject*, QEvent*) { return false; }

void TControl::Watch(QWidget* widget) { widget->installEventFilter(bridge_.get()); }

void TControl::SendToNative(QEvent& event) {
  if (!native_) return;
  passToNative_ = true;
  QCoreApplication::sendEvent(native_, &event);
  passToNative_ = false;
}

bool TControl::HandleEvent(QObject* watched, QEvent* event) {
  if (NativeEvent(watched, event)) return true;
  if (watched != native_) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      if (TForm* form = Form()) form->ControlFocused(this);
      return false;
    case QEvent::KeyPress:
      if (passToNative_) return false;
      return HandleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
      if (passToNative_) return false;
      return HandleInputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::KeyRelease: {
      if (passToNative_) return false;
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      TKey key = VirtualKeyOf(keyEvent->key());
      if (key == 0) return false;
      KeyUp(key, ShiftOf(keyEvent->modifiers()));
      return key == 0;
    }
    default: return false;
  }
}

std::span<const TPropertyEntry<TControl>> TControl::PropertyList() {
  using Text = std::optional<std::string>;
  using P = const TStoredProperty&;
  static const TPropertyEntry<TControl> list[] = {
      {"Left", [](const TControl& c) -> Text { return std::to_string(c.left_); },
       [](TControl& c, P p) { c.SetLeft(ParseInt(p)); }},
      {"Top", [](const TControl& c) -> Text { return std::to_string(c.top_); },
       [](TControl& c, P p) { c.SetTop(ParseInt(p)); }},
      {"Width", [](const TControl& c) -> Text { return std::to_string(c.width_); },
       [](TControl& c, P p) { c.SetWidth(ParseInt(p)); }},
      {"Height", [](const TControl& c) -> Text { return std::to_string(c.height_); },
       [](TControl& c, P p) { c.SetHeight(ParseInt(p)); }},
      {"Hint", [](const TControl& c) -> Text { return c.hint_.isEmpty() ? Text() : c.hint_.toStdString(); },
       [](TControl& c, P p) { c.SetHint(QString::fromStdString(p.Value)); }},
      {"Enabled", [](const TControl& c) -> Text { return c.enabled_ ? Text() : BoolText(false); },
       [](TControl& c, P p) { c.SetEnabled(ParseBool(p)); }},
      {"Visible", [](const TControl& c) -> Text { return c.visible_ ? Text() : BoolText(false); },
       [](TControl& c, P p) { c.SetVisible(ParseBool(p)); }},
      {"TabOrder", [](const TControl& c) -> Text { return c.parent_ ? std::to_string(c.TabOrder()) : Text(); },
       [](TControl& c, P p) { c.SetTabOrder(ParseInt(p)); }},
      {"TabStop",
       [](const TControl& c) -> Text { return c.tabStop_ != c.tabStopDefault_ ? BoolText(c.tabStop_) : Text(); },
       [](TControl& c, P p) { c.SetTabStop(ParseBool(p)); }},
  };
  return list;
}

void TControl::WriteProperties(TStoredProperties& out) const {
  TComponent::WriteProperties(out);
  WriteEntries(*this, PropertyList(), out);
}

bool TControl::ReadProperty(const TStoredProperty& p) {
  return ReadEntries(*this, PropertyList(), p) || TComponent::ReadProperty(p);
}

// ---- TWinControl -----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Owned controls go while this container is still whole; the rest are only let go.
  DestroyComponents();
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

QWidget* TWinControl::CreateNative(QWidget* parent) { return new QWidget(parent); }

void TWinControl::CreateHandle() {
  TControl::CreateHandle();
  for (TControl* child : controls_) {
    if (child->native_) {
      child->native_->setParent(native_);
      child->native_->setVisible(child->visible_);
    } else {
      child->CreateHandle();
    }
  }
  UpdateNativeTabOrder();
}

void TWinControl::InsertControl(TControl* control) { controls_.push_back(control); }

void TWinControl::RemoveControl(TControl* control) { std::erase(controls_, control); }

void TWinControl::MoveControl(TControl* control, int index) {
  std::erase(controls_, control);
  if (index < 0 || index > ControlCount()) index = ControlCount();
  controls_.insert(controls_.begin() + index, control);
  UpdateNativeTabOrder();
}

void TWinControl::UpdateNativeTabOrder() {
  // Qt moves the focus along its own chain when a focused widget is disabled or hidden; keep
  // that chain in the same order as ours.
  QWidget* previous = nullptr;
  for (TControl* child : controls_) {
    if (!child->native_) continue;
    if (previous) QWidget::setTabOrder(previous, child->native_);
    previous = child->native_;
  }
}

TControl* TWinControl::FindNextControl(TControl* current, bool forward, bool checkTabStop) const {
  if (!native_) return nullptr;
  // The chain also holds the widgets inside controls (a memo's viewport, the stepper's arrows);
  // only the controls' own widgets are stops.
  auto controlOf = [this](const QWidget* widget) -> TControl* {
    for (TControl* control : controls_)
      if (control->native_ == widget) return control;
    return nullptr;
  };
  // From a control not of this container, the walk begins at the container itself: forward
  // reaches its first control, backward its last.
  QWidget* const start =
      current && current->parent_ == this && current->native_ ? current->native_.data() : native_.data();
  QWidget* widget = start;
  do {
    widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
    TControl* candidate = controlOf(widget);
    if (!candidate || candidate == current) continue;
    if (checkTabStop && !candidate->tabStop_) continue;
    if (candidate->CanFocus()) return candidate;
  } while (widget != start);
  return current && current->CanFocus() ? current : nullptr;
}

bool TWinControl::SelectNext(TControl* current, bool forward, bool checkTabStop) {
  TControl* next = FindNextControl(current, forward, checkTabStop);
  if (!next || next == current) return false;
  next->native_->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}
