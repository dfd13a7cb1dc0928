// TForm: a top-level window that holds controls and keeps track of which of them is active, so
// that OnEnter and OnExit follow moves inside the window and ignore the window's own activation.
#pragma once

#include "platform/ui/control.h"

// A form's native widget is a plain top-level QWidget; its controls sit at their Left/Top with
// their Width/Height. Nothing is built until Show. The active control is the one that last got
// the focus inside this window: it changes only when another control of this window takes the
// focus, and then the old one's leaving step runs before the new one's entering step.
//
// What happens to a form once its OnClose handler has run.
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// Closing (by Close or the window's close button) runs OnClose with the action caHide; the form
// then stays (caNone), is hidden (caHide, caFree) or minimised (caMinimize). The application
// object, modal showing and the rest belong to classes built on top of this one.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner = nullptr);
  ~TForm() override;

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);

  // Builds the native widgets if need be, shows and activates the window, and puts the focus
  // in the active control, or else in the first control in tab order.
  void Show();

  TControl* ActiveControl() const { return active_; }
  // Makes control the active one; when the window is shown, it also takes the focus.
  void SetActiveControl(TControl* control);

  // Raises OnCreate; whoever builds the form calls it once all its controls exist.
  void DoCreate();
  // Closes the window the way its close button does.
  void Close();

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;

 protected:
  QWidget* CreateNative(QWidget* parent) override;
  bool NativeEvent(QObject* watched, QEvent* event) override;

 private:
  friend class TControl;
  // A control of this form got the focus.
  void ControlFocused(TControl* control);
  // A control is leaving the form (taken out or destroyed).
  void ForgetControl(TControl* control);

  QString caption_;
  TControl* active_ = nullptr;   // the control that has, or will get, the window's focus
  TControl* entered_ = nullptr;  // the control whose entering step ran and whose leaving step has not
  bool settling_ = false;        // ControlFocused is running leaving and entering steps
};
