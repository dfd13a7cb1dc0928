// The parts of host file handling that are the same on every OS.
#include "cli/host_files.h"

#include "format/dates.h"

namespace host {

bool ReadWholeFile(const std::string& path, volume::Bytes& bytes, std::string& error) {
  std::uint64_t fileBytes = 0;
  return ReadFileStart(path, LargestImage, bytes, fileBytes, error);
}

std::int64_t NoonUtc(int year, int month, int day) {
  return volume::DaysSinceUnixEpoch({year, month, day}) * 86400 + 12 * 3600;
}

}  // namespace host
