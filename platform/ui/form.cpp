// TForm: the top-level window of the UI layer, its controls' tab order and its bookkeeping of the
// active control.
#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QWidget>

#include <algorithm>

#include "platform/ui/dispatch.h"

// The form's window: Tab walks Qt's own focus chain, and closing asks the form first.
class TForm::TWindow : public QWidget {
 public:
  TWindow(TForm* form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {}
  using QWidget::focusNextPrevChild;

 protected:
  void closeEvent(QCloseEvent* event) override { form_->Closing(event); }

 private:
  TForm* form_;
};

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {}

TForm::~TForm() {
  // Controls owned by the form go while it is still a form, so they can leave it properly.
  DestroyComponents();
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TForm::SetCaption(const QString& value) {
  caption_ = value;
  if (Native()) Native()->setWindowTitle(value);
}

QWidget* TForm::CreateNative(QWidget* parent) {
  auto* window = new TWindow(this, parent);
  window->setWindowTitle(caption_);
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

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::Closing(QCloseEvent* event) {
  // The window stays unless the handler lets it go; an error escaping the handler keeps it open.
  event->ignore();
  Dispatch([&] {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caHide) event->accept();
  });
}

void TForm::MoveControl(TControl* control, int index) {
  std::erase(controls_, control);
  if (index < 0 || index > static_cast<int>(controls_.size())) index = static_cast<int>(controls_.size());
  controls_.insert(controls_.begin() + index, control);
  UpdateNativeTabOrder();
}

void TForm::RemoveControl(TControl* control) {
  std::erase(controls_, control);
  if (active_ == control) active_ = nullptr;
  if (entered_ == control) entered_ = nullptr;
}

void TForm::UpdateNativeTabOrder() {
  // Qt walks its own chain on Tab and when a focused widget is disabled or hidden; keep that
  // chain in the same order as ours.
  QWidget* previous = nullptr;
  for (TControl* control : controls_) {
    if (!control->native_) continue;
    if (previous) QWidget::setTabOrder(previous, control->native_);
    previous = control->native_;
  }
}

void TForm::SetActiveControl(TControl* control) {
  if (Native() && Native()->isVisible() && control) {
    control->SetFocus();
    return;
  }
  active_ = control;
}

void TForm::ControlFocused(TControl* control) {
  active_ = control;
  // A handler below may move the focus again (or show a box that takes it and gives it back);
  // the nested call only records the new target and this loop settles on it.
  if (settling_) return;
  settling_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{settling_};
  while (entered_ != active_) {
    if (TControl* leaving = entered_) {
      entered_ = nullptr;
      leaving->DoExit();
      continue;
    }
    TControl* entering = active_;
    entered_ = entering;
    entering->DoEnter();
  }
}
