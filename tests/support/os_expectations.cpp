// How a test asks whether the process still holds a file open, which each system answers its own way.
#include "os_expectations.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#endif

namespace fixtures::os {

#ifdef _WIN32
bool HeldOpen(const std::string& path) {
  // Every open handle shares the file, so only an unshared open can tell whether one is left.
  const HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(probe);
  return false;
}
#else
bool HeldOpen(const std::string& path) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path(), ignored) == fs::path(path)) return true;
  }
  return false;
}
#endif

}  // namespace fixtures::os
