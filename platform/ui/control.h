// TControl, the base of the UI layer's controls: the native widget behind each control, keyboard
// steps, focus, tab order and posted messages. This header and the control's stored properties,
// tab order and key-down step (control.cpp) serve every backend; what talks to the toolkit is the
// backend's TNativeBridge and its definitions of the native members below (qt/control.cpp,
// win32/control.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/component.h"
#include "platform/ui/types.h"

class TForm;
class TNativeBridge;

// What a control's create-parameters step computes before its native widget is built. The bits of
// Style are the Windows window-style bits that the control class interprets (edit styles and so on).
struct TCreateParams {
  std::uint32_t Style = 0;
};

// A control is shown by one native widget (a QWidget, or a window of a system class), which the
// control owns. The widget is built lazily: not at construction, but when the control sits on a form whose own widget
// exists (a form builds its widgets when first shown). Until then the control keeps its property values itself, so a
// form description can be loaded without building anything.
//
// Every event that reaches the native widget, and every message posted with PostMessage, is
// handled inside Dispatch: an exception escaping a handler ends that event and goes to the error
// handler, never into the toolkit.
//
// Keyboard: a key typed into the native widget runs the key-down step (KeyDown, which raises
// OnKeyDown) with its virtual key code; a code left at 0 keeps the key-down from the native widget.
// Tab (Shift+Tab backwards) then moves the focus through the form in tab order, unless Ctrl or Alt
// is held. The character the key produces, if any, runs the key-press step (KeyPress, which raises
// OnKeyPress): 0 discards it, another character is entered in its place. Text that an input
// method commits (compose key, dead keys) goes the same way, one character after the other.
//
// Focus: OnEnter and OnExit follow the form's active control. They run when the focus moves from
// one control of a form to another, not when the whole window loses or regains the focus (another
// program, a dialog, a message box shown from OnExit).
//
// Subclasses build their widget in CreateNative, may read the create-parameters step there, and
// keep any state that lives in the widget across RecreateWnd through SaveNativeState.
class TControl : public TComponent {
 public:
  // tabStop is the TabStop of a new control of the class; a stored TabStop is written when it differs.
  explicit TControl(TComponent* AOwner = nullptr, bool tabStop = false);
  ~TControl() override;

  // Places the control on a form (at the end of its tab order) or, with nullptr, takes it off.
  // Builds the native widget when the form's widget exists.
  void SetParent(TForm* parent);
  TForm* Parent() const { return parent_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  const TString& Hint() const { return hint_; }
  void SetHint(const TString& value);

  // Position among the form's controls for Tab: 0 is first. Setting it moves the control and
  // shifts the others; a value out of range puts it last. -1 while the control has no parent.
  int TabOrder() const;
  void SetTabOrder(int value);
  // Whether Tab stops at the control. A control that Tab passes by still takes the focus when clicked.
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);

  // The native widget, or nullptr while none has been built.
  TNativeWidget* Native() const;
  // Replaces the native widget by a new one built from the current properties, keeping the
  // control's state and the focus. Does nothing while no native widget exists.
  void RecreateWnd();

  // True while the control is the focused widget of its window (also while that window is
  // inactive, so a dialog in front does not change it).
  bool Focused() const;
  // Whether SetFocus can succeed: a native widget that takes the focus, enabled and visible.
  bool CanFocus() const;
  // Gives the focus to the control. Throws std::runtime_error when it cannot take it. On a form
  // that is not shown yet it becomes the form's active control and takes the focus on showing.
  void SetFocus();

  // Queues a window message for this control behind the events already waiting and returns at
  // once. WM_KEYDOWN (wParam: virtual key) runs the key-down step, and for a Tab the move it makes,
  // with the modifier keys held when it is handled.
  void PostMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

 protected:
  // The create-parameters step: fills in the style the native widget is built with.
  virtual void CreateParams(TCreateParams& params) { (void)params; }
  // Builds the native widget as a child of parent (nullptr for a top-level window) and gives it
  // the subclass's own state. The base then applies geometry, Enabled, Visible and Hint.
  virtual TNativeWidget* CreateNative(TNativeWidget* parent) = 0;
  // Copies state that lives in the native widget into the control before the widget goes away.
  virtual void SaveNativeState() {}
  // Builds this control's native widget; a form also builds its controls'.
  virtual void CreateHandle();

  // The keyboard steps, in the order a keystroke meets them; the base raises the event.
  virtual void KeyDown(TKey& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key);
  // Entering and leaving: the base raises OnEnter / OnExit.
  virtual void DoEnter();
  virtual void DoExit();
  // A paste asked for by its keys (Ctrl+V once its character has passed the key-press step,
  // Shift+Insert): true when the control pasted itself, false to let the native widget paste.
  virtual bool Paste(TPasteSource source);
  // Any other event of the native widget, inside the dispatch point: true consumes it.
  virtual bool NativeEvent(TNativeEvent* event);

  void WriteProperties(TStoredProperties& out) const override;
  bool ReadProperty(const TStoredProperty& property) override;

 private:
  friend class TNativeBridge;
  friend class TForm;

  static std::span<const TPropertyEntry<TControl>> PropertyList();

  // The key-down step with the layer's own handling after it: a Tab (without Ctrl or Alt) that
  // the step left moves the focus through the form. False when the key was swallowed.
  bool RunKeyDown(TKey& key, TShiftState shift);
  // Takes the native widget away without destroying it, so none of its events reach the control.
  void DetachNative();
  // Puts the native widget into the parent's, building it if there is none yet.
  void AttachNative();

  TForm* parent_ = nullptr;
  std::unique_ptr<TNativeBridge> bridge_;  // the toolkit's side of the control, for its whole life
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  const bool tabStopDefault_;
  bool tabStop_;
  TString hint_;
};
