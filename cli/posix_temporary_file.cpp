// POSIX temporary files: open(O_EXCL), write, fsync, with the names registered for a signal
// handler that removes them. The handler only calls unlink and raise, which are async-signal-safe,
// and reads names from fixed slots that are filled before they are marked live.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "cli/host_files.h"
#include "cli/temporary_file.h"
#include "cli/temporary_slots.h"

namespace host {

namespace {

TemporarySlots<char> slots;

const int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes every registered file, then lets the signal end the program as it would have: the
// handler was installed with SA_RESETHAND, so the raised signal meets the default action once the
// handler returns.
extern "C" void RemoveTemporariesAndEnd(int signal) {
  const int saved = errno;
  slots.RemoveAll([](const char* name) { ::unlink(name); });
  errno = saved;
  ::raise(signal);
}

// Installed before the first temporary file, where the signal still has its default action: a signal
// the program was started with ignored (as by nohup, or `&` in a script) stays ignored. A
// file-size limit (ulimit -f) would end the program with SIGXFSZ at the write that crosses it;
// ignored, that write fails with EFBIG ("File too large") and the file is removed as on any failure.
// Once a process: a forked child installs them anew.
void InstallHandlers() {
  static pid_t installedIn = 0;
  if (installedIn == ::getpid()) return;
  installedIn = ::getpid();
  ::signal(SIGXFSZ, SIG_IGN);
  for (const int signal : EndingSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : EndingSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

// Blocks the ending signals for its lifetime, so that a file is never made without its name being
// registered.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : EndingSignals) sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

// A file is removed only when all of these hold: its name is of the form above; no process of
// that number exists (kill(pid, 0) says ESRCH; a process of another user answers EPERM and counts
// as living); it is a regular file that no process holds locked (each run holds its temporary file
// locked while it is open, which also covers a run in another PID namespace sharing the folder);
// and the name still leads to the file that was checked. A run whose process number is reused
// takes a fresh name, since the old one is taken.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t pid = static_cast<pid_t>(ProcessOfTemporary(name));
    if (pid == 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = JoinPath(folder, name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

bool TemporaryFile::Create(const std::string& folder, unsigned mode, std::string& error) {
  Remove();
  InstallHandlers();
  RemoveStaleTemporariesOnce(folder);
  static std::atomic<unsigned> counter{0};
  const SignalsHeld held;
  int fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = TemporaryName(folder, static_cast<std::uint64_t>(::getpid()), ++counter);
    fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    error = std::strerror(errno);
    path_.clear();
    return false;
  }
  native_ = fd;
  slot_ = slots.Register(path_);
  // Held while the file is open, so that no other run takes it for a stale one; a file system
  // without locks leaves only the process number to tell.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return true;
}

bool TemporaryFile::Write(volume::ByteSpan bytes, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(static_cast<int>(native_), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = std::strerror(put < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool TemporaryFile::Flush(std::string& error) {
  if (::fsync(static_cast<int>(native_)) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const int fd = static_cast<int>(native_);
  native_ = -1;
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void TemporaryFile::Renamed() {
  Close();
  slots.Unregister(slot_);
  slot_ = -1;
  path_.clear();
}

void TemporaryFile::Remove() {
  Close();
  if (!path_.empty()) ::unlink(path_.c_str());
  slots.Unregister(slot_);
  slot_ = -1;
  path_.clear();
}

void TemporaryFile::Close() {
  if (native_ >= 0) ::close(static_cast<int>(native_));
  native_ = -1;
}

}  // namespace host
