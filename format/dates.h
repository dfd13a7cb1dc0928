// The p-System's date word, read and written by one calendar, and the dates of the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace volume {

enum class DateState { None, Valid, BeingWritten, Invalid };

struct PDate {
  DateState state = DateState::None;
  int year = 0;  // full year, 1940 to 2039
  int month = 0;
  int day = 0;
};

// Dates have one rule for reading, writing and checking: a day is valid when the standard
// calendar (std::chrono, the proleptic Gregorian one) has it, so 29 February only in leap years.
struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
bool IsCalendarDay(const CivilDate& date);
// Days from 1 January 1970 to a calendar day (negative before it).
std::int64_t DaysSinceUnixEpoch(const CivilDate& date);

// Month in bits 0-3 (0 = no date), day in bits 4-8, year in bits 9-15; year 100 marks a file being
// written; years 0-39 are 2000-2039 and 40-99 are 1940-1999.
PDate DecodeDate(std::uint16_t word);
// The date word the p-System reads back as this date. Returns why the date cannot be written, or "".
std::string EncodeDate(const CivilDate& date, std::uint16_t& word);
// "YYYY-MM-DD"; false for any other text.
bool ParseDate(std::string_view text, CivilDate& date);
// "1986-12-15"; "" for no date, "being written", or "bad date".
std::string FormatDate(const PDate& date);

}  // namespace volume
