// TForm: the top-level window of the UI layer and its bookkeeping of the active control.
#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QWidget>

#include "platform/ui/dispatch.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {}

TForm::~TForm() {
  // Controls owned by the form go while it is still a form, so they can leave it properly.
  DestroyComponents();
  active_ = nullptr;
  entered_ = nullptr;
}

void TForm::SetCaption(const QString& value) {
  caption_ = value;
  if (Native()) Native()->setWindowTitle(value);
}

QWidget* TForm::CreateNative(QWidget* parent) {
  auto* window = new QWidget(parent, Qt::Window);
  window->setWindowTitle(caption_);
  return window;
}

void TForm::Show() {
  HandleNeeded();
  SetVisible(true);
  Native()->activateWindow();
  TControl* target = active_ && active_->CanFocus() ? active_ : FindNextControl(nullptr, true, true);
  if (target) target->Native()->setFocus(Qt::OtherFocusReason);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::Close() {
  if (Native()) Native()->close();
}

bool TForm::NativeEvent(QObject* watched, QEvent* event) {
  if (watched != Native() || event->type() != QEvent::Close) return TWinControl::NativeEvent(watched, event);
  // The window stays unless the handler lets it go; an error escaping the handler keeps it open.
  event->ignore();
  Dispatch([&] {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caMinimize) Native()->showMinimized();
    if (action == caHide || action == caFree) event->accept();
  });
  return true;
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

void TForm::ForgetControl(TControl* control) {
  auto inside = [control](const TControl* c) {
    for (; c; c = c->Parent())
      if (c == control) return true;
    return false;
  };
  if (inside(active_)) active_ = nullptr;
  if (inside(entered_)) entered_ = nullptr;
}
