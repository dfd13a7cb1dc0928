// Date words to dates and back.
#include "format/dates.h"

#include <chrono>
#include <cstdio>

namespace volume {

PDate DecodeDate(std::uint16_t word) {
  PDate date;
  date.month = word & 0x0F;
  date.day = (word >> 4) & 0x1F;
  const int year = word >> 9;
  if (date.month == 0) return PDate{};
  if (year == 100) {
    date.state = DateState::BeingWritten;
    return date;
  }
  date.year = year < 40 ? 2000 + year : 1900 + year;
  const bool valid = year < 100 && IsCalendarDay({date.year, date.month, date.day});
  date.state = valid ? DateState::Valid : DateState::Invalid;
  return date;
}

bool IsCalendarDay(const CivilDate& date) {
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return false;
  return std::chrono::year_month_day{std::chrono::year{date.year},
                                     std::chrono::month{static_cast<unsigned>(date.month)},
                                     std::chrono::day{static_cast<unsigned>(date.day)}}
      .ok();
}

std::int64_t DaysSinceUnixEpoch(const CivilDate& date) {
  const std::chrono::sys_days day{std::chrono::year_month_day{std::chrono::year{date.year},
                                                              std::chrono::month{static_cast<unsigned>(date.month)},
                                                              std::chrono::day{static_cast<unsigned>(date.day)}}};
  return day.time_since_epoch().count();
}

std::string EncodeDate(const CivilDate& date, std::uint16_t& word) {
  if (!IsCalendarDay(date)) return "no such day";
  if (date.year < 1940 || date.year > 2039) {
    return "the p-System reads years 1940 to 2039 only, not " + std::to_string(date.year);
  }
  const int year = date.year % 100;
  word = static_cast<std::uint16_t>(year << 9 | date.day << 4 | date.month);
  return {};
}

bool ParseDate(std::string_view text, CivilDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = 0; i < lengths[p]; ++i) {
      const char c = text[starts[p] + i];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  date = {parts[0], parts[1], parts[2]};
  return true;
}

std::string FormatDate(const PDate& date) {
  switch (date.state) {
    case DateState::None: return "";
    case DateState::BeingWritten: return "being written";
    case DateState::Invalid: return "bad date";
    case DateState::Valid: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace volume
