// TDeftEdit's input rules: code-page letters, Enter, capitals, mode filter, amounts, line breaks.
#include "controls/deftedit_rules.h"

#include <array>

#include "platform/ui/edit.h"

namespace {

struct TCodePageLetter {
  std::uint8_t Byte;
  char16_t Unicode;
};

constexpr std::array<TCodePageLetter, 10> kLetters{{
    {0xC7, u'\u00C7'},  // C with cedilla
    {0xD6, u'\u00D6'},  // O with diaeresis
    {0xDC, u'\u00DC'},  // U with diaeresis
    {0xDD, u'\u0130'},  // I with dot above
    {0xDE, u'\u015E'},  // S with cedilla
    {0xE7, u'\u00E7'},  // c with cedilla
    {0xF6, u'\u00F6'},  // o with diaeresis
    {0xFC, u'\u00FC'},  // u with diaeresis
    {0xFD, u'\u0131'},  // dotless i
    {0xFE, u'\u015F'},  // s with cedilla
}};

// Small letters that first-letter capitals replace, in code-page bytes, after a to z.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 5> kCapitals{{
    {0xE7, 0xC7},
    {0xFD, 0x49},  // the dotless i becomes the plain I
    {0xF6, 0xD6},
    {0xFE, 0xDE},
    {0xFC, 0xDC},
}};

bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
bool IsEditingControl(std::uint8_t b) { return b == 8 || b == 9 || b == 13; }

}  // namespace

std::optional<std::uint8_t> ToCodePage1254(char16_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  for (const auto& letter : kLetters)
    if (letter.Unicode == c) return letter.Byte;
  return std::nullopt;
}

std::optional<char16_t> FromCodePage1254(std::uint8_t b) {
  if (b < 0x80) return static_cast<char16_t>(b);
  for (const auto& letter : kLetters)
    if (letter.Byte == b) return letter.Unicode;
  return std::nullopt;
}

TEnterRuleResult ApplyEnterRule(TKey key, bool exitOnReturn) {
  if (key != VK_RETURN) return {key, false};
  if (exitOnReturn) return {key, true};
  return {0, false};
}

char16_t CapitaliseFirstLetter(char16_t typed, const TString& text, int caret) {
  if (caret > 0) {
    if (caret > text.size()) return typed;
    const char16_t before = text.at(caret - 1).unicode();
    if (before != u' ' && before != u'.') return typed;
  }
  const auto byte = ToCodePage1254(typed);
  if (!byte) return typed;
  if (*byte >= 'a' && *byte <= 'z') return static_cast<char16_t>(*byte - 'a' + 'A');
  for (const auto& [small, capital] : kCapitals)
    if (*byte == small) return *FromCodePage1254(capital);
  return typed;
}

bool ModeAccepts(TMode mode, char16_t c) {
  if (mode == TMode::All) return true;
  const auto byte = ToCodePage1254(c);
  if (!byte) return false;
  const std::uint8_t b = *byte;
  if (IsEditingControl(b)) return true;
  switch (mode) {
    case TMode::IntegerOnly: return IsDigit(b);
    case TMode::LettersOnly:
      // Every byte above 0x7F that has a mapping is one of the ten letters.
      return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
    case TMode::RealNumbers:
    case TMode::CurrencyOnly: return IsDigit(b) || b == ',' || b == '.';
    case TMode::All: break;
  }
  return true;
}

char16_t ApplyKeyPressRules(char16_t typed, const TString& text, int caret, bool upCaseFirst, TMode mode) {
  const char16_t c = upCaseFirst ? CapitaliseFirstLetter(typed, text, caret) : typed;
  return ModeAccepts(mode, c) ? c : char16_t{0};
}

TString FormatCurrency(const TString& text, TMode mode) {
  if (mode != TMode::CurrencyOnly || text.isEmpty() || text.contains(u',') || text.contains(u'.')) return text;
  const auto n = text.size();
  TString out = text;
  out.insert(std::max<decltype(n)>(n - 2, 0), u',');
  // Group the digits in front of the comma by threes from the right. Positions count in the
  // unformatted text; each insertion lies left of the earlier ones, so they stay valid.
  for (auto p = n - 1; p > 4;) {
    p -= 3;
    out.insert(p - 1, u'.');
  }
  return out;
}

TString RemoveLineBreaks(const TString& text) {
  // Only a line feed goes with its carriage return: any other character after it is text.
  TString out = text;
  for (auto cr = out.indexOf(u'\r'); cr >= 0; cr = out.indexOf(u'\r', cr))
    out.remove(cr, cr + 1 < out.size() && out.at(cr + 1).unicode() == u'\n' ? 2 : 1);
  return out;
}

std::uint32_t DeftEditStyle(std::uint32_t baseStyle, bool multiLine, bool wordWrap, TAlignment alignment) {
  std::uint32_t style = baseStyle;
  if (multiLine) {
    if (wordWrap) style &= ~ES_AUTOHSCROLL;
    style |= ES_MULTILINE;
  }
  switch (alignment) {
    case taLeftJustify: style |= ES_LEFT; break;
    case taRightJustify: style |= ES_RIGHT; break;
    case taCenter: style |= ES_CENTER; break;
  }
  return style;
}
