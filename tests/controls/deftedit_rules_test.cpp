// Table tests of TDeftEdit's rules, run without any window: code page, Enter, capitals, the mode
// filter, amount formatting, line-break removal and the edit styles.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/deftedit_rules.h"
#include "platform/ui/edit.h"

namespace {

// A character standing for byte b of Windows-1254: the mapped character where the control knows
// one, else the Latin-1 character of the same number (so 0xDD reads as Y with acute, not as the
// I with dot, catching a rule that compares raw numbers).
char16_t CharOfByte(int b) {
  // Bytes below 0x80 and the ten mapped letters leave here, so 0xDE gives U+015E. A byte without a
  // mapping, such as 0xE9, falls through and keeps its own number as U+00E9.
  if (auto c = FromCodePage1254(static_cast<std::uint8_t>(b))) return *c;
  return static_cast<char16_t>(b);
}

// The listed pairs prove both directions. The count over the upper half then proves that no
// eleventh byte is mapped, which the pairs alone could not show.
TEST(CodePage1254, MapsTheTenLettersBothWays) {
  const std::pair<std::uint8_t, char16_t> letters[] = {
      {0xC7, u'\u00C7'}, {0xD6, u'\u00D6'}, {0xDC, u'\u00DC'}, {0xDD, u'\u0130'}, {0xDE, u'\u015E'},
      {0xE7, u'\u00E7'}, {0xF6, u'\u00F6'}, {0xFC, u'\u00FC'}, {0xFD, u'\u0131'}, {0xFE, u'\u015F'},
  };
  for (auto [byte, unicode] : letters) {
    EXPECT_EQ(FromCodePage1254(byte), unicode) << std::hex << int(byte);
    EXPECT_EQ(ToCodePage1254(unicode), byte) << std::hex << int(unicode);
  }
  int mappedHigh = 0;
  // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and the loop would never
  // end. Each mapped byte adds 1 through has_value().
  for (int b = 0x80; b <= 0xFF; ++b) mappedHigh += FromCodePage1254(static_cast<std::uint8_t>(b)).has_value();
  EXPECT_EQ(mappedHigh, 10);
  for (int b = 0; b < 0x80; ++b) EXPECT_EQ(FromCodePage1254(static_cast<std::uint8_t>(b)), char16_t(b));
  // The g with breve and the Latin-1 readings of the Turkish bytes have no place in it.
  for (char16_t c : {u'\u011E', u'\u011F', u'\u00DD', u'\u00FD', u'\u00DE', u'\u00FE', u'\u00D0', u'\u00F0'})
    EXPECT_FALSE(ToCodePage1254(c).has_value()) << std::hex << int(c);
}

// The rule returns two things: the key the control should go on with, where 0 means swallowed, and
// whether a Tab is to be posted.
TEST(EnterRule, MovesOnOrSwallowsEnterAndLeavesOtherKeys) {
  struct Case {
    TKey key;
    bool exitOnReturn;
    TKey expectedKey;
    bool expectedPost;
  };
  // Enter with the flag on keeps its key and asks for the Tab; with the flag off it becomes 0 and
  // asks for nothing. The Tab and Escape rows have the flag on to show that it matters for Enter
  // alone.
  const Case cases[] = {
      {VK_RETURN, true, VK_RETURN, true}, {VK_RETURN, false, 0, false},        {VK_TAB, true, VK_TAB, false},
      {'A', false, 'A', false},           {VK_ESCAPE, true, VK_ESCAPE, false},
  };
  for (const Case& c : cases) {
    const TEnterRuleResult result = ApplyEnterRule(c.key, c.exitOnReturn);
    EXPECT_EQ(result.Key, c.expectedKey) << c.key << " " << c.exitOnReturn;
    EXPECT_EQ(result.PostTab, c.expectedPost) << c.key << " " << c.exitOnReturn;
  }
}

// The sets hold byte numbers, and all 256 bytes are tried against each mode. A byte wrongly
// accepted therefore fails the test just as one wrongly refused does.
TEST(ModeFilter, EachModeAcceptsExactlyItsSetOfBytes) {
  // Backspace, Tab and Enter arrive as characters too, so every restricted mode must let them
  // through or editing would stop working in it.
  std::set<int> editing{8, 9, 13};
  std::set<int> digits;
  for (int b = '0'; b <= '9'; ++b) digits.insert(b);
  // These are the ten bytes from the code page test. CharOfByte turns them into their Unicode
  // letters before the filter sees them, so 0xFE is tested as U+015F.
  std::set<int> letters{0xC7, 0xD6, 0xDC, 0xDD, 0xDE, 0xE7, 0xF6, 0xFC, 0xFD, 0xFE};
  for (int b = 'A'; b <= 'Z'; ++b) letters.insert(b);
  for (int b = 'a'; b <= 'z'; ++b) letters.insert(b);

  // The first set is taken by value, so the insertions go into a copy and the editing and digits
  // sets can be reused for the next mode.
  auto join = [&](std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // Comma and period are the only additions to the digits. A minus sign is outside the set, so
  // both number modes must refuse it.
  std::set<int> real = join(join(editing, digits), {',', '.'});
  const std::pair<TMode, std::set<int>> modes[] = {
      {TMode::IntegerOnly, join(editing, digits)},
      {TMode::LettersOnly, join(editing, letters)},
      {TMode::RealNumbers, real},
      {TMode::CurrencyOnly, real},
  };
  for (const auto& [mode, accepted] : modes) {
    for (int b = 0; b <= 0xFF; ++b)
      EXPECT_EQ(ModeAccepts(mode, CharOfByte(b)), accepted.count(b) == 1)
          << "mode " << int(mode) << " byte 0x" << std::hex << b;
  }
  // All has no set of its own: control characters and unmapped bytes must pass as well.
  for (int b = 0; b <= 0xFF; ++b) EXPECT_TRUE(ModeAccepts(TMode::All, CharOfByte(b))) << b;
}

// The restricted modes know only the characters of the control's own small mapping. E with acute
// is a letter, yet it has no entry there, so even LettersOnly refuses it.
TEST(ModeFilter, CharactersWithoutACodePageBytePassOnlyInAll) {
  // g with breve, e with acute, euro sign, a Cyrillic letter, half of an emoji.
  for (char16_t c : {u'\u011F', u'\u00E9', u'\u20AC', u'\u0436', u'\xD83D'}) {
    EXPECT_TRUE(ModeAccepts(TMode::All, c)) << std::hex << int(c);
    for (TMode mode : {TMode::IntegerOnly, TMode::LettersOnly, TMode::RealNumbers, TMode::CurrencyOnly})
      EXPECT_FALSE(ModeAccepts(mode, c)) << std::hex << int(c) << " mode " << int(mode);
  }
}

// The character just before the caret decides: a capital is made at the start of the text, after a
// space or after a period, and nowhere else in these cases.
TEST(KeyPressRules, CapitalisesTheFirstLetterOfEachWord) {
  struct Case {
    const char* name;
    char16_t typed;
    TString text;
    int caret;
    char16_t expected;
  };
  const Case cases[] = {
      {"start of empty text", u'a', "", 0, u'A'},
      {"start of text before other characters", u'x', "bc", 0, u'X'},
      {"after a space", u'a', "ab ", 3, u'A'},
      {"after a period", u'a', "ab.", 3, u'A'},
      {"after a space inside the text", u'c', "ab d", 3, u'C'},
      {"after a letter", u'a', "ab", 2, u'a'},
      {"after a comma", u'a', "ab,", 3, u'a'},
      {"after a line feed", u'a', "ab\r\n", 4, u'a'},
      {"plain i becomes plain I", u'i', "", 0, u'I'},
      {"dotless i becomes plain I", u'\u0131', "", 0, u'I'},
      {"c with cedilla", u'\u00E7', "", 0, u'\u00C7'},
      {"o with diaeresis", u'\u00F6', " ", 1, u'\u00D6'},
      {"s with cedilla", u'\u015F', ".", 1, u'\u015E'},
      {"u with diaeresis", u'\u00FC', "", 0, u'\u00DC'},
      {"g with breve stays", u'\u011F', "", 0, u'\u011F'},
      {"capital stays", u'Q', "", 0, u'Q'},
      {"digit stays", u'7', "", 0, u'7'},
  };
  // Mode All accepts everything, so a wrong result here can come only from the capital rule.
  for (const Case& c : cases)
    EXPECT_EQ(ApplyKeyPressRules(c.typed, c.text, c.caret, true, TMode::All), c.expected) << c.name;

  EXPECT_EQ(ApplyKeyPressRules(u'a', "", 0, false, TMode::All), u'a') << "UpCaseFirst off";
}

TEST(KeyPressRules, CapitalsComeBeforeTheModeFilter) {
  EXPECT_EQ(ApplyKeyPressRules(u'\u015F', "", 0, true, TMode::LettersOnly), u'\u015E');
  EXPECT_EQ(ApplyKeyPressRules(u'\u0131', "", 0, true, TMode::LettersOnly), u'I');
  // A result of 0 means the character was refused. The flag does not help here, since neither a
  // nor A is in the set of IntegerOnly.
  EXPECT_EQ(ApplyKeyPressRules(u'a', "", 0, true, TMode::IntegerOnly), 0);
  EXPECT_EQ(ApplyKeyPressRules(u' ', "ab", 2, true, TMode::LettersOnly), 0);
  EXPECT_EQ(ApplyKeyPressRules(u'-', "", 0, false, TMode::RealNumbers), 0);
  // The filter judges the character alone, not the number it would make: a second comma passes
  // although the text already holds a comma and a period.
  EXPECT_EQ(ApplyKeyPressRules(u',', "1,2.", 4, false, TMode::CurrencyOnly), u',');
}

// The last two characters go behind a comma and the rest is grouped in threes from the right with
// periods: 123456 splits into 1234 and 56 and gives 1.234,56. With two characters or fewer nothing
// stands before the comma. Text that already has a comma or period stays as it is, and the
// characters need not be digits.
TEST(CurrencyFormat, FormatsAnAmountOnlyInCurrencyMode) {
  const std::pair<TString, TString> cases[] = {
      {"", ""},
      {"1", ",1"},
      {"12", ",12"},
      {"123", "1,23"},
      {"1234", "12,34"},
      {"12345", "123,45"},
      {"123456", "1.234,56"},
      {"1234567", "12.345,67"},
      {"12345678", "123.456,78"},
      {"123456789", "1.234.567,89"},
      {"1234567890123", "12.345.678.901,23"},
      {"12,5", "12,5"},
      {"1.5", "1.5"},
      {",", ","},
      {"abcdef", "a.bcd,ef"},
  };
  for (const auto& [before, after] : cases)
    EXPECT_EQ(FormatCurrency(before, TMode::CurrencyOnly).toStdString(), after.toStdString()) << before.toStdString();
  for (TMode mode : {TMode::All, TMode::IntegerOnly, TMode::LettersOnly, TMode::RealNumbers})
    EXPECT_EQ(FormatCurrency("123456", mode).toStdString(), "123456") << int(mode);
}

// A carriage return goes even when no line feed follows it, and no space is put in its place, so
// words on either side of a break run together.
TEST(LineBreakRemoval, JoinsTheLinesWithNothingBetween) {
  const std::pair<TString, TString> cases[] = {
      {"ab\r\ncd", "abcd"},       {"ab\r", "ab"}, {"a\r\n\r\nb\r\n", "ab"}, {"\r\n", ""}, {"ab\rcd", "abcd"},
      {"no breaks", "no breaks"}, {"", ""},
  };
  for (const auto& [before, after] : cases)
    EXPECT_EQ(RemoveLineBreaks(before).toStdString(), after.toStdString()) << before.toStdString();
}

// The style passed in is a starting value from which bits are added or removed. Word wrap takes
// ES_AUTOHSCROLL away, but only together with multi-line, because an edit control that scrolls
// sideways does not wrap.
TEST(WindowStyle, MultiLineWrapAndAlignmentBits) {
  struct Case {
    bool multiLine;
    bool wordWrap;
    TAlignment alignment;
    std::uint32_t expected;
  };
  // Left alignment adds no bit, so its rows show the effect of the two flags alone. The last row
  // combines all three: the scroll bit goes, and the multi-line and centre bits come in.
  const Case cases[] = {
      {false, false, taLeftJustify, ES_AUTOHSCROLL},
      {false, true, taLeftJustify, ES_AUTOHSCROLL},  // wrapping needs a multi-line control
      {true, false, taLeftJustify, ES_AUTOHSCROLL | ES_MULTILINE},
      {true, true, taLeftJustify, ES_MULTILINE},
      {false, false, taRightJustify, ES_AUTOHSCROLL | ES_RIGHT},
      {true, true, taCenter, ES_MULTILINE | ES_CENTER},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeftEditStyle(ES_AUTOHSCROLL, c.multiLine, c.wordWrap, c.alignment), c.expected)
        << c.multiLine << c.wordWrap << int(c.alignment);
}

}  // namespace
