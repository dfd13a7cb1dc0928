// Date words read and written by one calendar, and the kinds a file's name, word or content give.
#include <gtest/gtest.h>

#include "format/dates.h"
#include "format/kinds.h"
#include "format/text_file.h"
#include "tests/support/disk_images.h"

namespace {

using fixtures::Bytes;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(DecodeDate, ReadsTheFieldsAndTheCentury) {
  struct Case {
    std::uint16_t word;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {fixtures::PascalDate(86, 12, 15), "1986-12-15"},
      {fixtures::PascalDate(40, 1, 1), "1940-01-01"},
      {fixtures::PascalDate(39, 6, 30), "2039-06-30"},
      {fixtures::PascalDate(0, 2, 29), "2000-02-29"},
      {fixtures::PascalDate(88, 2, 29), "1988-02-29"},
      {fixtures::PascalDate(86, 2, 29), "bad date"},
      {fixtures::PascalDate(1, 2, 29), "bad date"},
      {fixtures::PascalDate(86, 0, 15), ""},
      {fixtures::PascalDate(100, 5, 5), "being written"},
      {fixtures::PascalDate(86, 13, 1), "bad date"},
      {fixtures::PascalDate(86, 4, 31), "bad date"},
      {fixtures::PascalDate(86, 4, 0), "bad date"},
      {0xFFFF, "bad date"},
  };
  for (const Case& c : cases) EXPECT_EQ(volume::FormatDate(volume::DecodeDate(c.word)), c.shown) << c.word;
}

// Reading and writing keep one rule: every word that reads as a day is written back as that word,
// and every day the p-System can hold is written as a word that reads back as that day.
TEST(Dates, ReadAndWriteByOneCalendar) {
  for (int word = 0; word <= 0xFFFF; ++word) {
    const volume::PDate read = volume::DecodeDate(static_cast<std::uint16_t>(word));
    std::uint16_t written = 0;
    const std::string error = volume::EncodeDate({read.year, read.month, read.day}, written);
    if (read.state == volume::DateState::Valid) {
      EXPECT_EQ(error, "") << volume::FormatDate(read);
      EXPECT_EQ(written, word) << volume::FormatDate(read);
    } else if (read.state == volume::DateState::Invalid && (word >> 9) < 100) {
      EXPECT_NE(error, "") << word;
    }
  }
  int days = 0;
  for (int year = 1940; year <= 2039; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        std::uint16_t word = 0;
        if (!volume::EncodeDate({year, month, day}, word).empty()) continue;
        ++days;
        const volume::PDate read = volume::DecodeDate(word);
        EXPECT_EQ(read.state, volume::DateState::Valid);
        EXPECT_EQ(read.year * 10000 + read.month * 100 + read.day, year * 10000 + month * 100 + day);
      }
    }
  }
  EXPECT_EQ(days, 100 * 365 + 25);  // 25 leap days from 1940 to 2039
}

TEST(Dates, CountDaysFromNineteenSeventyOnTheSameCalendar) {
  EXPECT_EQ(volume::DaysSinceUnixEpoch({1970, 1, 1}), 0);
  EXPECT_EQ(volume::DaysSinceUnixEpoch({1969, 12, 31}), -1);
  EXPECT_EQ(volume::DaysSinceUnixEpoch({2000, 3, 1}) - volume::DaysSinceUnixEpoch({2000, 2, 28}), 2);
  EXPECT_EQ(volume::DaysSinceUnixEpoch({2100, 3, 1}) - volume::DaysSinceUnixEpoch({2100, 2, 28}), 1);
  EXPECT_EQ(volume::DaysSinceUnixEpoch({1940, 1, 1}), -10958);
}

TEST(EncodeDate, WritesWhatThePSystemReadsBack) {
  struct Case {
    volume::CivilDate date;
    std::string shown;  // "" when refused
  };
  const std::vector<Case> cases = {
      {{2000, 1, 1}, "2000-01-01"},
      {{2026, 12, 16}, "2026-12-16"},
      {{2039, 12, 31}, "2039-12-31"},
      {{1986, 12, 15}, "1986-12-15"},
      {{1940, 1, 1}, "1940-01-01"},
      {{2000, 2, 29}, "2000-02-29"},
      {{2040, 1, 1}, ""},
      {{1939, 12, 31}, ""},
      {{2001, 2, 29}, ""},
      {{2026, 4, 31}, ""},
      {{2026, 13, 1}, ""},
      {{2026, 0, 1}, ""},
  };
  for (const Case& c : cases) {
    std::uint16_t word = 0;
    const std::string error = volume::EncodeDate(c.date, word);
    EXPECT_EQ(error.empty(), !c.shown.empty()) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    if (error.empty()) {
      EXPECT_EQ(volume::FormatDate(volume::DecodeDate(word)), c.shown);
    }
  }
  volume::CivilDate date;
  EXPECT_TRUE(volume::ParseDate("2026-12-16", date));
  EXPECT_EQ(date.day, 16);
  EXPECT_FALSE(volume::ParseDate("2026-1-16", date));
  EXPECT_FALSE(volume::ParseDate("2026-12-1x", date));
}

TEST(Kinds, ComeFromTheWordTheSuffixOrTheContent) {
  EXPECT_EQ(volume::KindFromWord("untyped"), volume::UntypedKind);
  EXPECT_EQ(volume::KindFromWord("graf"), volume::GrafKind);
  // The system makes these itself, never from a host file.
  EXPECT_EQ(volume::KindFromWord("bad"), -1);
  EXPECT_EQ(volume::KindFromWord("securedir"), -1);
  EXPECT_EQ(volume::KindFromSuffix("hello.text"), volume::TextKind);
  EXPECT_EQ(volume::KindFromSuffix("SYSTEM.CODE"), volume::CodeKind);
  EXPECT_EQ(volume::KindFromSuffix("X.DATA"), volume::DataKind);
  EXPECT_EQ(volume::KindFromSuffix(".TEXT"), -1);
  EXPECT_EQ(volume::KindFromSuffix("HELLO.PAS"), -1);
  EXPECT_TRUE(volume::LooksLikeText(Of("PROGRAM X;\r\n\tBEGIN END.\n")));
  EXPECT_FALSE(volume::LooksLikeText(Bytes{'A', 0, 'B'}));
  EXPECT_FALSE(volume::LooksLikeText(Bytes{0xC3, 0xA9}));
}

}  // namespace
