// Controls over Qt widgets: native widget life, focus and posted messages. The keyboard steps are
// in keys.cpp, the form in form.cpp; the stored properties and tab order are shared (../control.cpp).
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
#include "platform/ui/qt/native_bridge.h"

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

bool TNativeBridge::eventFilter(QObject*, QEvent* event) {
  bool consumed = false;
  if (Dispatch([&] { consumed = HandleEvent(event); })) return consumed;
  // A handler failed: the rest of that input event is dropped, as it would have been had
  // the error ended the whole handling. Other events still reach the widget.
  const QEvent::Type type = event->type();
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
         type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
}

bool TNativeBridge::event(QEvent* event) {
  if (event->type() != MessageEventType()) return QObject::event(event);
  const auto* message = static_cast<TMessageEvent*>(event);
  Dispatch([&] { HandleMessage(message->Msg, message->WParam); });
  return true;
}

TControl::TControl(TComponent* AOwner, bool tabStop)
    : TComponent(AOwner), bridge_(std::make_unique<TNativeBridge>(this)), tabStopDefault_(tabStop), tabStop_(tabStop) {}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
  if (QWidget* widget = bridge_->native) {
    DetachNative();
    delete widget;
  }
}

void TControl::DetachNative() {
  // The widget may still deliver events while it dies; none of them must reach the control.
  if (bridge_->native) bridge_->native->removeEventFilter(bridge_.get());
  bridge_->native = nullptr;
}

void TControl::SetParent(TForm* parent) {
  if (parent == parent_) return;
  if (parent_) {
    parent_->RemoveControl(this);
    parent_ = nullptr;
    if (bridge_->native) bridge_->native->setParent(nullptr);
  }
  if (!parent) return;
  parent_ = parent;
  parent->controls_.push_back(this);
  if (parent->bridge_->native) {
    AttachNative();
    parent->UpdateNativeTabOrder();
  }
}

void TControl::AttachNative() {
  if (!bridge_->native) {
    CreateHandle();
    return;
  }
  bridge_->native->setParent(parent_->bridge_->native);
  bridge_->native->setVisible(visible_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (bridge_->native) bridge_->native->setGeometry(left_, top_, width_, height_);
}

void TControl::SetEnabled(bool value) {
  enabled_ = value;
  if (bridge_->native) bridge_->native->setEnabled(value);
}

void TControl::SetVisible(bool value) {
  visible_ = value;
  if (bridge_->native) bridge_->native->setVisible(value);
}

void TControl::SetHint(const TString& value) {
  hint_ = value;
  if (bridge_->native) bridge_->native->setToolTip(value);
}

void TControl::SetTabStop(bool value) {
  tabStop_ = value;
  if (bridge_->native) bridge_->ApplyTabStop();
}

void TNativeBridge::ApplyTabStop() {
  const Qt::FocusPolicy policy = native->focusPolicy();
  if (policy == Qt::NoFocus) return;  // a control that never takes the focus stays so
  native->setFocusPolicy(control_->tabStop_ ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                            : Qt::FocusPolicy(policy & ~Qt::TabFocus));
}

void TControl::CreateHandle() {
  QWidget* parentWidget = parent_ ? parent_->bridge_->native.data() : nullptr;
  QWidget* widget = CreateNative(parentWidget);
  bridge_->native = widget;
  widget->setGeometry(left_, top_, width_, height_);
  widget->setEnabled(enabled_);
  widget->setToolTip(hint_);
  bridge_->ApplyTabStop();
  widget->installEventFilter(bridge_.get());
  if (parentWidget) widget->setVisible(visible_);
}

void TControl::RecreateWnd() {
  if (!bridge_->native) return;
  QWidget* old = bridge_->native;
  const bool hadFocus = Focused();
  SaveNativeState();
  const bool oldVisible = old->isVisible();
  DetachNative();
  CreateHandle();
  if (parent_)
    parent_->UpdateNativeTabOrder();
  else if (oldVisible)
    bridge_->native->show();
  // The new widget takes the focus before the old one goes, so focus never passes through
  // another control and the form sees no move.
  if (hadFocus) bridge_->native->setFocus(Qt::OtherFocusReason);
  delete old;
}

TNativeWidget* TControl::Native() const { return bridge_->native; }

bool TControl::Focused() const {
  return bridge_->native && bridge_->native->window()->focusWidget() == bridge_->native;
}

bool TControl::CanFocus() const {
  return bridge_->native && bridge_->native->focusPolicy() != Qt::NoFocus && bridge_->native->isEnabled() &&
         bridge_->native->isVisibleTo(bridge_->native->window());
}

void TControl::SetFocus() {
  if (parent_ && (!parent_->bridge_->native || !parent_->bridge_->native->isVisible())) {
    parent_->SetActiveControl(this);
    return;
  }
  if (!CanFocus()) throw std::runtime_error("Cannot focus a disabled or invisible window");
  bridge_->native->setFocus(Qt::OtherFocusReason);
}

void TControl::PostMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t) {
  QCoreApplication::postEvent(bridge_.get(), new TMessageEvent(Msg, WParam));
}

void TNativeBridge::SendToNative(QEvent& event) {
  if (!native) return;
  passToNative_ = true;
  QCoreApplication::sendEvent(native, &event);
  passToNative_ = false;
}

bool TNativeBridge::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (control_->parent_) control_->parent_->ControlFocused(control_);
      return false;
    case QEvent::KeyPress: return !passToNative_ && HandleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod: return !passToNative_ && HandleInputMethod(static_cast<QInputMethodEvent*>(event));
    default: return control_->NativeEvent(event);
  }
}
