// POSIX backend of the host file access: open/read, stat, utimensat, and buffers kept for the next
// image.
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <cstring>

#include "cli/host_files.h"

namespace host {

namespace {

#ifdef __GLIBC__
// Each image is read into buffers of its size, one image after another. glibc hands a freed buffer
// of more than 128 KB back to the system (unmapped, or trimmed off the heap's top) and the next
// image faults it in again, page by page: a tenth of a batch's time. Set as the library loads, so
// that every run of the commands, in the program or in a test, keeps freed memory for the next.
const bool memoryKept = [] {
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(LargestImage));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * LargestImage));
  return true;
}();
#endif

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

bool ReadFileStart(const std::string& path, std::size_t limit, volume::Bytes& bytes, std::uint64_t& fileBytes,
                   std::string& error) {
  // Opened without blocking, so that a FIFO with no writer (or a device) is told at once rather
  // than waited on; a regular file then reads as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file";
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = Reason(errno);
    ::close(fd);
    return false;
  }
  if (static_cast<std::uint64_t>(info.st_size) > LargestImage) {
    error = "too large for a disk image (" + std::to_string(info.st_size) + " bytes)";
    ::close(fd);
    return false;
  }
  fileBytes = static_cast<std::uint64_t>(info.st_size);
  bytes.resize(std::min(static_cast<std::size_t>(info.st_size), limit));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Reason(errno);
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  ::close(fd);
  return true;
}

std::optional<FileIdentity> Identify(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool NameTaken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SetModificationDay(const std::string& path, int year, int month, int day, std::string& error) {
  const std::int64_t seconds = NoonUtc(year, month, day);
  const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    error = Reason(errno);
    return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace host
