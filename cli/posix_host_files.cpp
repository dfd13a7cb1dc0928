// POSIX backend of the host file access: open/read/write/fsync/link/rename and utimensat.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "cli/host_files.h"

namespace host {

namespace {

constexpr std::size_t LargestImage = 64 * 1024 * 1024;

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

bool ReadWholeFile(const std::string& path, volume::Bytes& bytes, std::string& error) {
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
  bytes.resize(static_cast<std::size_t>(info.st_size));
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

WriteOutcome WriteFileSafely(const std::string& path, volume::ByteSpan bytes, bool replace, std::string& error) {
  static std::atomic<unsigned> counter{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary =
        JoinPath(FolderOf(path), ".trovik-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Reason(errno);
    return WriteOutcome::Failed;
  }
  auto fail = [&](int code) {
    ::close(fd);
    ::unlink(temporary.c_str());
    error = Reason(code);
    return WriteOutcome::Failed;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail(put < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    error = Reason(code);
    return WriteOutcome::Failed;
  }
  if (replace) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
      const int code = errno;
      ::unlink(temporary.c_str());
      error = Reason(code);
      return WriteOutcome::Failed;
    }
  } else {
    // A hard link never replaces an existing name, so no other writer is overrun between the
    // check and the rename; file systems without hard links fall back to the check.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
    } else if (errno == EEXIST) {
      ::unlink(temporary.c_str());
      return WriteOutcome::Exists;
    } else if (NameTaken(path)) {
      ::unlink(temporary.c_str());
      return WriteOutcome::Exists;
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
      const int code = errno;
      ::unlink(temporary.c_str());
      error = Reason(code);
      return WriteOutcome::Failed;
    }
  }
  // The folder is not synced: a crash may then lose the rename, but the name never holds a part
  // of a file, since its data reached the disk before it got the name.
  return WriteOutcome::Written;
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
