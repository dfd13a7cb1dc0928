// TForm: a top-level window that holds controls in tab order and keeps track of which of them is
// active, so that OnEnter and OnExit follow moves inside the window and ignore its own activation.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/control.h"

// What happens to a form once its OnClose handler has run.
enum TCloseAction : std::uint8_t { caNone, caHide };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A form's native widget is a top-level window; its controls sit at their Left/Top with their
// Width/Height. Nothing is built until Show. The tab order is kept here, so that it holds before
// the widgets exist and when they are built again; Tab walks it (on Qt, as Qt's own focus chain,
// set from it; on Win32, by the form's own dialog-style navigation). The active control is the one that last got the
// focus inside this window: it changes only when another control of this window takes the focus, and then the old one's
// leaving step runs before the new one's entering step.
//
// Closing (by the window's close button) runs OnClose with the action caHide; the form then stays
// (caNone) or is hidden (caHide). Controls the form owns are destroyed with it; others are only
// taken off.
class TForm : public TControl {
 public:
  explicit TForm(TComponent* AOwner = nullptr);
  ~TForm() override;

  void SetCaption(const TString& value);
  // The font the form's controls take unless they have their own, and the form's background.
  void SetFont(const TFont& value);
  void SetColor(TColor value);

  // Builds the native widgets if need be, shows and activates the window, and puts the focus
  // in the active control, or else in the first control in tab order.
  void Show();

  // Makes control the active one; when the window is shown, it also takes the focus.
  void SetActiveControl(TControl* control);

  // Raises OnCreate; whoever builds the form calls it once all its controls exist.
  void DoCreate();

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;

 protected:
  TNativeWidget* CreateNative(TNativeWidget* parent) override;
  void CreateHandle() override;

 private:
  friend class TControl;
  friend class TNativeBridge;
  class TWindow;

  // Moves the focus from the window's focused control to the next (or previous) tab stop.
  void SelectNext(bool forward);
  void MoveControl(TControl* control, int index);
  // A control is leaving the form (taken off or destroyed).
  void RemoveControl(TControl* control);
  void UpdateNativeTabOrder();
  // A control of this form got the focus.
  void ControlFocused(TControl* control);
  // The window's close button was pressed: runs OnClose; true when the window is to go.
  bool CloseQuery();

  std::vector<TControl*> controls_;  // in tab order
  TString caption_;
  std::optional<TFont> font_;
  TColor color_ = clDefault;
  TControl* active_ = nullptr;   // the control that has, or will get, the window's focus
  TControl* entered_ = nullptr;  // the control whose entering step ran and whose leaving step has not
  bool settling_ = false;        // ControlFocused is running leaving and entering steps
};
