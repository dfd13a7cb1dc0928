// What every backend's forms share: the controls' tab order, the bookkeeping of the active control
// with the leaving and entering steps, creation and the close handler.
#include "platform/ui/form.h"

#include <algorithm>

#include "platform/ui/dispatch.h"

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {}

TForm::~TForm() {
  // Controls owned by the form go while it is still a form, so they can leave it properly.
  DestroyComponents();
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

bool TForm::CloseQuery() {
  bool close = false;
  Dispatch([&] {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    close = action == caHide;
  });
  return close;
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
