// TEdit: the text-entry control of the UI layer, single-line or, with the multi-line style,
// multi-line, chosen each time the native widget is built from the create-parameters step (on Qt
// a QLineEdit or a QTextEdit, on Win32 the system's EDIT with or without ES_MULTILINE).
#pragma once

#include <utility>

#include "platform/ui/control.h"

// Edit styles as the create-parameters step computes them. TEdit reads these bits when it builds
// its widget: ES_MULTILINE picks a multi-line widget, whose lines wrap at the right edge unless
// ES_AUTOHSCROLL is set (then they scroll sideways); ES_CENTER / ES_RIGHT align the text.
inline constexpr std::uint32_t ES_LEFT = 0x0000;
inline constexpr std::uint32_t ES_CENTER = 0x0001;
inline constexpr std::uint32_t ES_RIGHT = 0x0002;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;

enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase };

// Text and caret positions are counted in the control's own text, where a line break is the pair
// carriage return, line feed (whatever the widget stores), so a multi-line control's Text and
// SelStart agree with each other.
//
// CharCase applies to every way text gets in: typing, pasting and assigning Text. Like the
// system's edit control it takes no drops: text gets in by typing, pasting or assigning only.
// Re-creation keeps the text, the caret and the selection.
//
// Pasting, by keys, context menu or (on X11) the middle button: a single-line control takes the
// pasted text up to its first line break, as the system's edit control does, and a multi-line one
// takes every line break as Enter. Then each character passes the key-press step as a typed one
// would, seeing the text the ones before it left, and goes in where the step leaves it; control
// characters other than the line breaks do not go in.
class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* AOwner = nullptr) : TControl(AOwner, true) {}

  TString Text() const;
  // Assigning puts the caret behind the new text; text assigned before the native widget exists is
  // shown from its start, with the caret in front of it, once the widget is made.
  void SetText(const TString& value);
  // The caret position: the start of the selection, as the number of characters in front of it.
  int SelStart() const;
  void SetCharCase(TEditCharCase value);

 protected:
  // Single-line, left-aligned text that scrolls sideways.
  void CreateParams(TCreateParams& params) override;
  TNativeWidget* CreateNative(TNativeWidget* parent) override;
  void SaveNativeState() override;
  bool Paste(TPasteSource source) override;
  // The single-line widget's context menu and middle-button paste.
  bool NativeEvent(TNativeEvent* event) override;

  void WriteProperties(TStoredProperties& out) const override;
  bool ReadProperty(const TStoredProperty& property) override;

 private:
  static std::span<const TPropertyEntry<TEdit>> PropertyList();
  class TCaseValidator;
  class TMultiLineWidget;
  void PasteText(TString text);
  // The selection's start and length in the control's text.
  std::pair<int, int> Selection() const;
  void ApplyCaseToMultiLine(int position, int added);
  TString Cased(const TString& text) const;

  // Kept here while no native widget exists, and across re-creation.
  TString text_;
  int selStart_ = 0;
  int selLength_ = 0;
  TEditCharCase charCase_ = ecNormal;
  bool casing_ = false;  // the case rule is rewriting the widget's text
};
