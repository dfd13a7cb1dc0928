// How a test asks whether the process still holds a file open, and holds one as another program
// would: each system has its own way.
#include "tests/support/os_expectations.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <filesystem>
#endif

namespace fixtures::os {

#ifdef _WIN32
bool HeldOpen(const std::string& path) {
  // Every open handle shares the file, so only an unshared open can tell whether one is left.
  const HANDLE probe =
      CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(probe);
  return false;
}

ForeignHold::ForeignHold(const std::string& path, bool shared) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  held_ = file != INVALID_HANDLE_VALUE;
  if (held_) handle_ = file;
}

ForeignHold::~ForeignHold() {
  if (held_) CloseHandle(handle_);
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

ForeignHold::ForeignHold(const std::string& path, bool) {
  handle_ = std::fopen(path.c_str(), "r+b");
  held_ = handle_ != nullptr;
}

ForeignHold::~ForeignHold() {
  if (held_) std::fclose(static_cast<std::FILE*>(handle_));
}
#endif

}  // namespace fixtures::os
