// The input rules of TDeftEdit as plain functions of the key or character, the text, the caret
// position and the property values, so they can be checked without any window.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/types.h"

// The input mode: which typed characters the control accepts. Stored as one byte.
enum class TMode : std::uint8_t { All, IntegerOnly, LettersOnly, RealNumbers, CurrencyOnly };

// The control's character rules are written for single-byte Windows-1254 (Turkish) text. These
// map between that code page and the UTF-16 units the widgets use, for the ASCII range and the
// ten letters above 0x7F that the rules know (Ç Ö Ü İ Ş ç ö ü ı ş). Other bytes have no mapping:
// the rules never accept or change them, whatever they stand for.
std::optional<std::uint8_t> ToCodePage1254(char16_t c);
std::optional<char16_t> FromCodePage1254(std::uint8_t b);

// The key-down rule for Enter. With ExitOnReturn on, Enter stays Enter and a Tab key-down is to be
// posted; with it off, Enter becomes 0 so the key-down goes no further. Other keys pass unchanged.
// Modifier keys play no part.
struct TEnterRuleResult {
  TKey Key;
  bool PostTab;
};
TEnterRuleResult ApplyEnterRule(TKey key, bool exitOnReturn);

// The key-press rule: first-letter capitals (when upCaseFirst is on and the caret is at the start
// of the text or right after a space or a period), then the mode filter. text is the text before
// the character goes in, caret the start of the selection. Returns the character to enter, or 0
// when the mode refuses it. A character outside the code page passes only in mode All.
char16_t ApplyKeyPressRules(char16_t typed, const TString& text, int caret, bool upCaseFirst, TMode mode);

// The two stages on their own.
char16_t CapitaliseFirstLetter(char16_t typed, const TString& text, int caret);
bool ModeAccepts(TMode mode, char16_t c);

// The amount formatting done on leaving a CurrencyOnly control: a text without "," or "." gets a
// "," in front of its last two characters and the characters in front of that are grouped by
// threes with ".". Other modes, empty text and text that already has a separator stay as they are.
TString FormatCurrency(const TString& text, TMode mode);

// Removes each line break (a carriage return with the line feed after it, or a lone carriage
// return), so the lines are joined with nothing between them.
TString RemoveLineBreaks(const TString& text);

// The edit styles for a native widget: starting from the base control's style, a multi-line
// control gets ES_MULTILINE and loses ES_AUTOHSCROLL when it wraps; then the alignment's style is
// added. wordWrap counts only for a multi-line control.
std::uint32_t DeftEditStyle(std::uint32_t baseStyle, bool multiLine, bool wordWrap, TAlignment alignment);
