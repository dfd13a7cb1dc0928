// Controls over Qt widgets: native widget life, focus, posted messages and the controls' stored
// properties. The keyboard steps are in keys.cpp, the form and its tab order in form.cpp.
#include "platform/ui/control.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

#include "platform/ui/dispatch.h"
#include "platform/ui/form.h"

namespace {

// The event type of messages queued with TControl::PostMessage.
QEvent::Type MessageEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class TMessageEvent : public QEvent {
 public:
  TMessageEvent(unsigned msg, std::uintptr_t wParam) : QEvent(MessageEventType()), Msg(msg), WParam(wParam) {}
  unsigned Msg;
  std::uintptr_t WParam;
};

}  // namespace

// Watches the native widget for the control, and receives the control's posted messages. It
// lives as long as the control, so a message posted before a re-creation still arrives.
class TNativeBridge : public QObject {
 public:
  explicit TNativeBridge(TControl* control) : control_(control) {}

  bool eventFilter(QObject*, QEvent* event) override {
    bool consumed = false;
    if (Dispatch([&] { consumed = control_->HandleEvent(event); })) return consumed;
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

TControl::TControl(TComponent* AOwner, bool tabStop)
    : TComponent(AOwner), bridge_(std::make_unique<TNativeBridge>(this)), tabStopDefault_(tabStop), tabStop_(tabStop) {}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
  if (QWidget* widget = native_) {
    DetachNative();
    delete widget;
  }
}

void TControl::DetachNative() {
  // The widget may still deliver events while it dies; none of them must reach the control.
  if (native_) native_->removeEventFilter(bridge_.get());
  native_ = nullptr;
}

void TControl::SetParent(TForm* parent) {
  if (parent == parent_) return;
  if (parent_) {
    parent_->RemoveControl(this);
    parent_ = nullptr;
    if (native_) native_->setParent(nullptr);
  }
  if (!parent) return;
  parent_ = parent;
  parent->controls_.push_back(this);
  if (parent->native_) {
    AttachNative();
    parent->UpdateNativeTabOrder();
  }
}

void TControl::AttachNative() {
  if (!native_) {
    CreateHandle();
    return;
  }
  native_->setParent(parent_->native_);
  native_->setVisible(visible_);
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
  CreateHandle();
  if (parent_)
    parent_->UpdateNativeTabOrder();
  else if (oldVisible)
    native_->show();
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
  if (parent_ && (!parent_->native_ || !parent_->native_->isVisible())) {
    parent_->SetActiveControl(this);
    return;
  }
  if (!CanFocus()) throw std::runtime_error("Cannot focus a disabled or invisible window");
  native_->setFocus(Qt::OtherFocusReason);
}

void TControl::PostMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t) {
  QCoreApplication::postEvent(bridge_.get(), new TMessageEvent(Msg, WParam));
}

void TControl::KeyDown(TKey& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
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

bool TControl::Paste(QClipboard::Mode) { return false; }

bool TControl::NativeEvent(QEvent*) { return false; }

void TControl::SendToNative(QEvent& event) {
  if (!native_) return;
  passToNative_ = true;
  QCoreApplication::sendEvent(native_, &event);
  passToNative_ = false;
}

bool TControl::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (parent_) parent_->ControlFocused(this);
      return false;
    case QEvent::KeyPress: return !passToNative_ && HandleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod: return !passToNative_ && HandleInputMethod(static_cast<QInputMethodEvent*>(event));
    default: return NativeEvent(event);
  }
}

std::span<const TPropertyEntry<TControl>> TControl::PropertyList() {
  using Text = std::optional<std::string>;
  using P = const TStoredProperty&;
  static const TPropertyEntry<TControl> list[] = {
      {"Left", [](const TControl& c) -> Text { return std::to_string(c.left_); },
       [](TControl& c, P p) { c.SetBounds(ParseInt(p), c.top_, c.width_, c.height_); }},
      {"Top", [](const TControl& c) -> Text { return std::to_string(c.top_); },
       [](TControl& c, P p) { c.SetBounds(c.left_, ParseInt(p), c.width_, c.height_); }},
      {"Width", [](const TControl& c) -> Text { return std::to_string(c.width_); },
       [](TControl& c, P p) { c.SetBounds(c.left_, c.top_, ParseInt(p), c.height_); }},
      {"Height", [](const TControl& c) -> Text { return std::to_string(c.height_); },
       [](TControl& c, P p) { c.SetBounds(c.left_, c.top_, c.width_, ParseInt(p)); }},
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

void TControl::WriteProperties(TStoredProperties& out) const { WriteEntries(*this, PropertyList(), out); }

bool TControl::ReadProperty(const TStoredProperty& p) { return ReadEntries(*this, PropertyList(), p); }
