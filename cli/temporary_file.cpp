// What the temporary files share on every OS: their names, and cleaning each folder once a run.
#include "cli/temporary_file.h"

#include <mutex>
#include <set>

#include "cli/host_files.h"

namespace host {

namespace {
// Builds the names of temporary files, reads the owning process back out of them, and lets each
// folder be swept once a run. TemporaryName and ProcessOfTemporary share these two affixes, so
// both change together.
const std::string Prefix = ".trovik-", Suffix = ".tmp";
}  // namespace

std::string TemporaryName(const std::string& folder, std::uint64_t process, unsigned number) {
  return JoinPath(folder, Prefix + std::to_string(process) + "-" + std::to_string(number) + Suffix);
}

std::uint64_t ProcessOfTemporary(const std::string& name) {
  if (name.size() <= Prefix.size() + Suffix.size() || !name.starts_with(Prefix) || !name.ends_with(Suffix)) return 0;
  const std::string middle = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
  const std::size_t dash = middle.find('-');
  // In ".trovik-1234-7.tmp" the middle is "1234-7" and dash is 4. At most 10 digits pass, so
  // stoull below cannot overflow.
  if (dash == 0 || dash == std::string::npos || dash > 10 || dash + 1 == middle.size()) return 0;
  if (middle.find_first_not_of("0123456789-") != std::string::npos || middle.find('-', dash + 1) != std::string::npos)
    return 0;
  const std::uint64_t process = std::stoull(middle.substr(0, dash));
  return process <= 0x7FFFFFFFull ? process : 0;
}

void RemoveStaleTemporariesOnce(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  {
    // The lock covers only the set; the sweep runs after it is let go.
    std::lock_guard<std::mutex> lock(mutex);
    if (!cleaned.insert(folder).second) return;
  }
  RemoveStaleTemporaries(folder);
}

}  // namespace host
