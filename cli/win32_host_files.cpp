// Windows backend of the host file access: UTF-8 names turned into wide names for CreateFileW, so
// that every name reaches the file system intact.
#include <windows.h>
#include <algorithm>

#include "cli/host_files.h"
#include "cli/win32_wide.h"

namespace host {

namespace {

// Reads, identifies and dates files through Win32 handles, and takes paths apart by their text
// alone. The functions that open a file hold it in a Handle, so every early return closes it.
// Failures come back as false with a reason in words, or as nullopt from Identify. FolderOf and
// LastPart cut a path at the same place, and JoinPath puts such pieces together again.
std::string Reason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "No such file or directory";
    case ERROR_PATH_NOT_FOUND: return "No such folder";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_SHARING_VIOLATION: return "File is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_INVALID_NAME: return "Invalid file name";
    default: return "Windows error " + std::to_string(code);
  }
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Marking the handle invalid makes a second Close, such as the destructor's, do nothing and
  // return true.
  bool Close() {
    if (!Valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

}  // namespace

// Reads at most `limit` bytes from the start, while fileBytes gets the whole size: a file of
// 143,360 bytes with a limit of 1,024 gives 1,024 bytes and fileBytes 143,360.
bool ReadFileStart(const std::string& path, std::size_t limit, volume::Bytes& bytes, std::uint64_t& fileBytes,
                   std::string& error) {
  Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    error = IsFolder(path) ? "is a folder" : Reason(GetLastError());
    return false;
  }
  // Names such as NUL or a pipe open too, but have no disk size to ask for.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    error = "not a regular file";
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) {
    error = Reason(GetLastError());
    return false;
  }
  // Checked before the resize below, so a huge file costs no memory.
  if (static_cast<std::uint64_t>(size.QuadPart) > LargestImage) {
    error = "too large for a disk image (" + std::to_string(size.QuadPart) + " bytes)";
    return false;
  }
  fileBytes = static_cast<std::uint64_t>(size.QuadPart);
  bytes.resize(std::min(static_cast<std::size_t>(size.QuadPart), limit));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
      error = Reason(GetLastError());
      return false;
    }
    // The file became shorter after its size was asked; the resize below drops the unread tail.
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return true;
}

// FILE_FLAG_BACKUP_SEMANTICS lets folders be opened as well as files.
std::optional<FileIdentity> Identify(const std::string& path) {
  // No access rights are asked for, so even a file another program holds can be identified.
  Handle file(CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  // The two halves make one 64-bit index: high 1 and low 5 give 0x100000005.
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool NameTaken(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool SetModificationDay(const std::string& path, int year, int month, int day, std::string& error) {
  Handle file(CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    error = Reason(GetLastError());
    return false;
  }
  // FILETIME counts 100-nanosecond steps from 1601-01-01, 11,644,473,600 seconds before 1970.
  const std::uint64_t ticks = static_cast<std::uint64_t>(NoonUtc(year, month, day) + 11644473600LL) * 10000000ULL;
  FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  // The null leaves the creation time alone; last access and last write both get the new time.
  if (!SetFileTime(file.Get(), nullptr, &time, &time)) {
    error = Reason(GetLastError());
    return false;
  }
  return true;
}

// "a.dsk" gives "", "C:a.dsk" gives "C:", "C:\a.dsk" gives "C:\" and "C:\x\a.dsk" gives "C:\x". A
// root keeps its slash, because "C:" alone means the current folder of that drive.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : "";
  return slash == 0 || (slash == 2 && path[1] == ':') ? path.substr(0, slash + 1) : path.substr(0, slash);
}

// What FolderOf leaves over: "C:a.dsk" gives "a.dsk", and a path that ends in a slash gives "".
std::string LastPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
  return path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  // No separator goes after a colon: "C:" and "a.dsk" must give "C:a.dsk", since "C:\a.dsk" would
  // be in the drive's root.
  return last == '/' || last == '\\' || last == ':' ? folder + name : folder + "\\" + name;
}

}  // namespace host
