// The parts of host file handling that are the same on every OS.
#include "cli/host_files.h"

#include "format/dates.h"

namespace host {

std::int64_t NoonUtc(int year, int month, int day) {
  return volume::DaysSinceUnixEpoch({year, month, day}) * 86400 + 12 * 3600;
}

}  // namespace host
