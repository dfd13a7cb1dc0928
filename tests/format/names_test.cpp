// The one name rule: what a name we write may hold, what a name read may hold, and the case the
// p-System ignores.
#include <gtest/gtest.h>

#include "format/names.h"

namespace {

TEST(Names, NewNamesAreCheckedAsTheFilerTakesThem) {
  struct Case {
    std::string name;
    bool legal;
  };
  const std::vector<Case> cases = {
      {"HELLO.TEXT", true},
      {"A", true},
      {"FIFTEEN.CHARS.X", true},
      {"SIXTEEN.CHARS.XY", false},
      {"", false},
      {"A B", false},
      {"A$", false},
      {"A=", false},
      {"A?", false},
      {"A,B", false},
      {"[A", false},
      {"A]", false},
      {"VOL:A", false},
      {"#5", false},
      {"TAB\t", false},
      {"\xC3\xA9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(volume::FileNameProblem(c.name).empty(), c.legal) << c.name;
  EXPECT_TRUE(volume::VolumeNameProblem("SEVEN.7").empty());
  EXPECT_FALSE(volume::VolumeNameProblem("EIGHT.88").empty());
  EXPECT_EQ(volume::VolumeFileName("hello.text"), "HELLO.TEXT");
}

// A name read from a directory is damage only where no p-System would have stored it: ] and #,
// which new names avoid, are taken from a disk.
TEST(Names, StoredNamesAreToleratedWhereTheFilerCouldHaveWrittenThem) {
  struct Case {
    std::string name;
    int storedLength;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"A]", 2, ""},
      {"#5", 2, ""},
      {"HELLO.TEXT", 10, ""},
      {"A:B", 3, "name holds the illegal character 0x3A"},
      {"A B", 3, "name holds the illegal character 0x20"},
      {"A[", 2, "name holds the illegal character 0x5B"},
      {"\x7F", 1, "name holds the illegal character 0x7F"},
      {"", 0, "name length 0 is not 1 to 15"},
      {"FIFTEEN.CHARS.X", 16, "name length 16 is not 1 to 15"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(volume::StoredNameProblem(c.name, c.storedLength, 15), c.problem) << c.name;
  }
  EXPECT_EQ(volume::StoredNameProblem("EIGHT.88", 8, 7), "name length 8 is not 1 to 7");
  // Every character a new name may hold, a stored name may hold too.
  for (int code = 0; code < 256; ++code) {
    const std::string name(1, static_cast<char>(code));
    if (volume::FileNameProblem(name).empty()) {
      EXPECT_EQ(volume::StoredNameProblem(name, 1, 15), "") << code;
    }
  }
}

TEST(Names, MatchIgnoringLetterCaseOnly) {
  EXPECT_TRUE(volume::SameNameIgnoringCase("Hello.Text", "HELLO.TEXT"));
  EXPECT_FALSE(volume::SameNameIgnoringCase("HELLO", "HELLO.TEXT"));
  EXPECT_FALSE(volume::SameNameIgnoringCase("A-B", "A_B"));
}

}  // namespace
