// The command line's text rules: safe host names, name patterns, JSON strings, columns, dates.
#include <gtest/gtest.h>

#include "cli/host_files.h"
#include "cli/output_text.h"

namespace {

TEST(SafeHostName, LeavesNoSeparatorNoDotDotAndNoHiddenFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SYSTEM.PASCAL", "SYSTEM.PASCAL"},
      {"A/B", "A_B"},
      {"..", "__"},
      {"../X", "___X"},
      {".HIDDEN", "_HIDDEN"},
      {"A\\B:C*?", "A_B_C__"},
      {"X\x01\xC1", "X__"},
      {"", "_"},
      {"A..B", "A..B"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(cli::SafeHostName(name), safe) << name;
}

TEST(MatchesPattern, MatchesStarsAndQuestionMarksIgnoringCase) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"*.TEXT", "HELLO.TEXT", true},
      {"*.text", "HELLO.TEXT", true},
      {"*.TEXT", "HELLO.CODE", false},
      {"H?LLO*", "HELLO.TEXT", true},
      {"*", "", true},
      {"?", "", false},
      {"*L*L*", "HELLO", true},
      {"*L*L*L", "HELLO", false},
      {"HELLO", "HELLO.TEXT", false},
  };
  for (const auto& [pattern, name, matches] : cases)
    EXPECT_EQ(cli::MatchesPattern(pattern, name), matches) << pattern << " " << name;
}

TEST(JsonString, EscapesWhatJsonCannotHold) {
  EXPECT_EQ(cli::JsonString("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000a\"");
  EXPECT_EQ(cli::JsonString("\xC4\x9F"), "\"\xC4\x9F\"");
  EXPECT_EQ(cli::JsonString("\xC1", true), "\"\\u00c1\"");
}

// Host names are written as UTF-8 where they are UTF-8; any byte that is not is written as its code,
// so that every document is valid UTF-8.
TEST(JsonString, WritesBytesThatAreNoUtf8AsTheirCodes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"d\xC4\x9F.dsk", "\"d\xC4\x9F.dsk\""},                                // ğ
      {"\xE2\x82\xAC\xF0\x9F\x92\xBE", "\"\xE2\x82\xAC\xF0\x9F\x92\xBE\""},  // euro sign, floppy disk
      {"a\xFF", "\"a\\u00ff\""},                                             // never in UTF-8
      {"\xC4", "\"\\u00c4\""},                                               // cut short
      {"\xC4x", "\"\\u00c4x\""},                                             // not continued
      {"\x9F", "\"\\u009f\""},                                               // a lone continuation byte
      {"\xC0\xAF", "\"\\u00c0\\u00af\""},                                    // overlong '/'
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},                         // a surrogate
      {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},              // past U+10FFFF
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(cli::JsonString(text), json) << text;
}

// One rule for every name from a volume or a host folder on a line of text: printable ASCII and
// UTF-8 letters stay, control characters (C0, DEL, C1) and bytes that are no UTF-8 become \xHH.
TEST(Printable, ShowsControlCharactersAndBytesThatAreNoUtf8AsCodes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"HELLO.TEXT", "HELLO.TEXT"},
      {"disks/d\xC4\x9F\xC5\x9F.dsk", "disks/d\xC4\x9F\xC5\x9F.dsk"},
      {"\x1B[2J\x07", "\\x1B[2J\\x07"},
      {"A\rB\nC\tD\x7F", "A\\x0DB\\x0AC\\x09D\\x7F"},
      {"\xC2\x9B"
       "1m",
       "\\xC2\\x9B"
       "1m"},  // U+009B, the one-character CSI
      {"\x9B"
       "1m",
       "\\x9B"
       "1m"},
      {"X\xC1", "X\\xC1"},
      {"\xC4", "\\xC4"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(cli::Printable(name), shown) << shown;
}

// Characters that print nothing but reorder a line or hide in it would let one name pass for
// another ("EVIL\u202ETXET.EDOC" shows as EVILCODE.TEXT): each shows as the codes of its bytes.
// Letters of right-to-left scripts and other formatting-free characters stay.
TEST(Printable, ShowsBidirectionalAndZeroWidthCharactersAsCodes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"EVIL\xE2\x80\xAETXET.EDOC", "EVIL\\xE2\\x80\\xAETXET.EDOC"},  // U+202E right-to-left override
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
       "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD"},  // U+202A-U+202D embeddings
      {"a\xE2\x81\xA6"
       "b\xE2\x81\xA9",
       "a\\xE2\\x81\\xA6b\\xE2\\x81\\xA9"},                                              // U+2066, U+2069 isolates
      {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C"},  // LRM, RLM, ALM
      {"A\xE2\x80\x8B"
       "B\xE2\x80\x8D"
       "C",
       "A\\xE2\\x80\\x8BB\\xE2\\x80\\x8DC"},                             // U+200B, U+200D zero width
      {"\xE2\x81\xA0\xEF\xBB\xBFX", "\\xE2\\x81\\xA0\\xEF\\xBB\\xBFX"},  // word joiner, byte-order mark
      {"\xE2\x80\xA8", "\\xE2\\x80\\xA8"},                               // line separator
      {"\xD7\xA9\xD7\x9C\xE2\x80\x90\xE2\x80\xAF",
       "\xD7\xA9\xD7\x9C\xE2\x80\x90\xE2\x80\xAF"},  // Hebrew letters, a hyphen, a narrow space: kept
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(cli::Printable(name), shown) << shown;
}

TEST(Columns, AlignsLeftAndRightAndLeavesNoTrailingSpace) {
  EXPECT_EQ(cli::Columns({{"NAME", "N", "X"}, {"LONGER", "100", ""}}, {false, true, false}),
            "NAME      N  X\nLONGER  100\n");
  // Host names are UTF-8: four letters take four columns.
  EXPECT_EQ(cli::Columns({{"ğşİı", "1"}, {"abcdef", "2"}}, {}), "ğşİı    1\nabcdef  2\n");
}

TEST(NoonUtc, CountsDaysFromNineteenSeventy) {
  EXPECT_EQ(host::NoonUtc(1970, 1, 1), 12 * 3600);
  EXPECT_EQ(host::NoonUtc(2000, 3, 1), 951912000);
  EXPECT_EQ(host::NoonUtc(1940, 1, 1), -946728000);
}

}  // namespace
