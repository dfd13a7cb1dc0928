// TDeftEdit: the program's own edit control, a TEdit with input modes, first-letter capitals,
// Enter-moves-on, a multi-line form with optional word wrap, and text alignment.
#pragma once

#include "controls/deftedit_rules.h"
#include "platform/ui/edit.h"

// The rules themselves live in deftedit_rules.h; this class reads its properties, calls them at
// the right steps and turns their results into widget changes.
//
// ExitOnReturn and MultiLine are never both on: switching one on switches the other off first.
// Alignment, ExitOnReturn and MultiLine take effect by rebuilding the native widget; WordWrap is
// only read when the widget is built, so changing it alone rebuilds nothing.
//
// OnKeyPress runs for every typed character after the control's own rules, with the character as
// they left it: 0 for one the mode refuses, which the handler may put back.
class TDeftEdit : public TEdit {
 public:
  explicit TDeftEdit(TComponent* AOwner = nullptr);

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool ExitOnReturn() const { return exitOnReturn_; }
  void SetExitOnReturn(bool value);
  TMode Mode() const { return mode_; }
  void SetMode(TMode value);
  bool UpCaseFirst() const { return upCaseFirst_; }
  void SetUpCaseFirst(bool value);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value);

 protected:
  void CreateParams(TCreateParams& params) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void DoExit() override;

  void WriteProperties(TStoredProperties& out) const override;
  bool ReadProperty(const TStoredProperty& property) override;

 private:
  static std::span<const TPropertyEntry<TDeftEdit>> PropertyList();
  TMode mode_ = TMode::All;
  bool exitOnReturn_ = false;
  bool multiLine_ = false;
  bool upCaseFirst_ = false;
  bool wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
};
