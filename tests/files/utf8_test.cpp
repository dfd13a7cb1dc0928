// UTF-8 to UTF-16 as names reach the Windows wide API: every character intact, a pair of
// surrogates above U+FFFF, and nothing at all for bytes that are no well-formed UTF-8.
#include <gtest/gtest.h>

#include "platform/files/utf8.h"

namespace {

using platform::utf8::ToUtf16;

TEST(Utf16, EncodesEveryCharacterAsWindowsWantsIt) {
  EXPECT_EQ(ToUtf16(""), u"");
  EXPECT_EQ(ToUtf16("disk.vol"), u"disk.vol");
  EXPECT_EQ(ToUtf16("\xC4\x9F\xC5\x9F\xC4\xB0\xC4\xB1"), u"\u011F\u015F\u0130\u0131");  // ğşİı
  EXPECT_EQ(ToUtf16("\xE2\x82\xAC"), u"\u20AC");
  EXPECT_EQ(ToUtf16("\xF0\x9F\x92\xBE.dsk"), std::u16string(u"\xD83D\xDCBE.dsk"));  // U+1F4BE
  EXPECT_EQ(ToUtf16("\xF4\x8F\xBF\xBF"), std::u16string(u"\xDBFF\xDFFF"));          // U+10FFFF
}

TEST(Utf16, RefusesWhatIsNoWellFormedUtf8) {
  for (const char* bad : {"\x80", "a\xC3", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\xF8\x88\x80\x80\x80", "\xE2\x28\xA1", "name\xFF"}) {
    EXPECT_EQ(ToUtf16(bad), std::nullopt) << testing::PrintToString(std::string(bad));
  }
}

}  // namespace
