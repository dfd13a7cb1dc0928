// TDeftEdit: property setters with their side effects, and the hooks that apply the input rules.
#include "controls/deftedit.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> kModeNames{"All", "IntegerOnly", "LettersOnly", "RealNumbers",
                                                     "CurrencyOnly"};
constexpr std::array<std::string_view, 3> kAlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};

template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, const std::string& value) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == value) return static_cast<int>(i);
  return -1;
}

}  // namespace

TDeftEdit::TDeftEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TDeftEdit::SetWordWrap(bool value) { wordWrap_ = value; }

void TDeftEdit::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  RecreateWnd();
}

void TDeftEdit::SetExitOnReturn(bool value) {
  if (value == exitOnReturn_) return;
  if (value) SetMultiLine(false);
  exitOnReturn_ = value;
  RecreateWnd();
}

void TDeftEdit::SetMode(TMode value) { mode_ = value; }

void TDeftEdit::SetUpCaseFirst(bool value) { upCaseFirst_ = value; }

void TDeftEdit::SetMultiLine(bool value) {
  if (value == multiLine_) return;
  if (value)
    SetExitOnReturn(false);
  else
    SetText(RemoveLineBreaks(Text()));
  multiLine_ = value;
  RecreateWnd();
}

void TDeftEdit::CreateParams(TCreateParams& params) {
  TEdit::CreateParams(params);
  params.Style = DeftEditStyle(params.Style, multiLine_, wordWrap_, alignment_);
}

void TDeftEdit::KeyDown(TKey& Key, TShiftState Shift) {
  const TEnterRuleResult rule = ApplyEnterRule(Key, exitOnReturn_);
  Key = rule.Key;
  // Posted, not acted on now: the character Enter produces is still queued and must go first.
  if (rule.PostTab) PostMessage(WM_KEYDOWN, VK_TAB, 0);
  TEdit::KeyDown(Key, Shift);
}

void TDeftEdit::KeyPress(char16_t& Key) {
  Key = ApplyKeyPressRules(Key, Text(), SelStart(), upCaseFirst_, mode_);
  TEdit::KeyPress(Key);
}

void TDeftEdit::DoExit() {
  const TString text = Text();
  const TString formatted = FormatCurrency(text, mode_);
  if (formatted != text) SetText(formatted);
  TEdit::DoExit();
}

std::span<const TPropertyEntry<TDeftEdit>> TDeftEdit::PropertyList() {
  using Text = std::optional<std::string>;
  using P = const TStoredProperty&;
  static const TPropertyEntry<TDeftEdit> list[] = {
      {"WordWrap", [](const TDeftEdit& d) -> Text { return d.wordWrap_ ? BoolText(true) : Text(); },
       [](TDeftEdit& d, P p) { d.SetWordWrap(ParseBool(p)); }},
      {"Alignment",
       [](const TDeftEdit& d) -> Text {
         if (d.alignment_ == taLeftJustify) return std::nullopt;
         return std::string(kAlignmentNames[d.alignment_]);
       },
       [](TDeftEdit& d, P p) {
         const int index = IndexOf(kAlignmentNames, p.Value);
         if (index < 0) BadValue(p);
         d.SetAlignment(static_cast<TAlignment>(index));
       }},
      {"ExitOnReturn", [](const TDeftEdit& d) -> Text { return d.exitOnReturn_ ? BoolText(true) : Text(); },
       [](TDeftEdit& d, P p) { d.SetExitOnReturn(ParseBool(p)); }},
      // Mode has no default, so it is written whatever its value.
      {"Mode", [](const TDeftEdit& d) -> Text { return std::string(kModeNames[static_cast<std::size_t>(d.mode_)]); },
       [](TDeftEdit& d, P p) {
         const int index = IndexOf(kModeNames, p.Value);
         if (index < 0) BadValue(p);
         d.SetMode(static_cast<TMode>(index));
       }},
      {"UpCaseFirst", [](const TDeftEdit& d) -> Text { return d.upCaseFirst_ ? BoolText(true) : Text(); },
       [](TDeftEdit& d, P p) { d.SetUpCaseFirst(ParseBool(p)); }},
      {"MultiLine", [](const TDeftEdit& d) -> Text { return d.multiLine_ ? BoolText(true) : Text(); },
       [](TDeftEdit& d, P p) { d.SetMultiLine(ParseBool(p)); }},
  };
  return list;
}

void TDeftEdit::WriteProperties(TStoredProperties& out) const {
  TEdit::WriteProperties(out);
  WriteEntries(*this, PropertyList(), out);
}

bool TDeftEdit::ReadProperty(const TStoredProperty& p) {
  return ReadEntries(*this, PropertyList(), p) || TEdit::ReadProperty(p);
}
