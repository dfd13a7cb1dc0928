// The parts of host file handling that are the same on every OS.
#include "cli/host_files.h"

namespace host {

std::int64_t NoonUtc(int year, int month, int day) {
  // Days from the civil date, counted in 400-year eras that start on 1 March.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
  return days * 86400 + 12 * 3600;
}

}  // namespace host
