// TForm over a top-level QWidget: Tab as Qt's walk along a focus chain kept in the form's tab
// order, and closing through the form. The bookkeeping of tab order and active control is shared
// (../form.cpp).
#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QWidget>

#include <algorithm>

#include "platform/ui/qt/font.h"
#include "platform/ui/qt/native_bridge.h"

// The form's window: Tab walks Qt's own focus chain, and closing asks the form first.
class TForm::TWindow : public QWidget {
 public:
  TWindow(TForm* form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {}
  using QWidget::focusNextPrevChild;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The window stays unless the handler lets it go; an error escaping the handler keeps it open.
    if (form_->CloseQuery())
      event->accept();
    else
      event->ignore();
  }

 private:
  TForm* form_;
};

void TForm::SetCaption(const TString& value) {
  caption_ = value;
  if (Native()) Native()->setWindowTitle(value);
}

void TForm::SetFont(const TFont& value) {
  font_ = value;
  if (Native()) Native()->setFont(MakeFont(value));
}

void TForm::SetColor(TColor value) {
  color_ = value;
  if (!Native()) return;
  Native()->setBackgroundRole(value == clBtnFace ? QPalette::Button : QPalette::Window);
  Native()->setAutoFillBackground(value == clBtnFace);
}

QWidget* TForm::CreateNative(QWidget* parent) {
  auto* window = new TWindow(this, parent);
  window->setWindowTitle(caption_);
  if (font_) window->setFont(MakeFont(*font_));
  if (color_ == clBtnFace) {
    window->setBackgroundRole(QPalette::Button);
    window->setAutoFillBackground(true);
  }
  return window;
}

void TForm::CreateHandle() {
  TControl::CreateHandle();
  for (TControl* control : controls_) control->AttachNative();
  UpdateNativeTabOrder();
}

void TForm::Show() {
  if (!Native()) CreateHandle();
  SetVisible(true);
  Native()->activateWindow();
  TControl* target = active_ && active_->CanFocus() ? active_ : nullptr;
  for (auto control = controls_.begin(); !target && control != controls_.end(); ++control)
    if ((*control)->TabStop() && (*control)->CanFocus()) target = *control;
  if (target) target->Native()->setFocus(Qt::OtherFocusReason);
}

void TForm::SelectNext(bool forward) {
  if (auto* window = dynamic_cast<TWindow*>(Native())) window->focusNextPrevChild(forward);
}

void TForm::UpdateNativeTabOrder() {
  // Qt walks its own chain on Tab and when a focused widget is disabled or hidden; keep that
  // chain in the same order as ours.
  QWidget* previous = nullptr;
  for (TControl* control : controls_) {
    if (!control->bridge_->native) continue;
    if (previous) QWidget::setTabOrder(previous, control->bridge_->native);
    previous = control->bridge_->native;
  }
}

void TForm::SetActiveControl(TControl* control) {
  if (Native() && Native()->isVisible() && control) {
    control->SetFocus();
    return;
  }
  active_ = control;
}
