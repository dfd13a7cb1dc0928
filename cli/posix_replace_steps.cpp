// POSIX steps of a safe write: a temporary file (given the image's owner, group and mode when it
// replaces one), written, fsync'ed, renamed over the target or linked to it, and an fsync of the
// folder so that the new name itself survives a crash; an image is held by an flock on it meanwhile,
// and the holder's process id is noted for the runs that wait, in a lock of another kind.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "cli/host_files.h"
#include "cli/replace_steps.h"
#include "cli/temporary_file.h"

namespace host {

namespace {

std::string Reason() { return std::strerror(errno); }

class PosixReplaceSteps : public ReplaceSteps {
 public:
  std::string Resolve(const std::string& path) override {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved = real;
    ::free(real);
    return resolved;
  }

  bool Create(const std::string& folder, const std::string& model, TemporaryFile& temporary,
              std::string& error) override {
    if (model.empty()) return temporary.Create(folder, 0666, error);
    struct stat info {};
    const bool known = ::stat(model.c_str(), &info) == 0;
    if (!temporary.Create(folder, 0600, error)) return false;
    const int fd = static_cast<int>(temporary.Native());
    // The owner and group first (a change of owner clears the set-user-ID bits), as far as the
    // system lets this user: root keeps both; the owner of the image keeps its group when a member
    // of it. What cannot be kept was refused or told, from HeldImage::OwnerLost and GroupLost.
    if (known && ::fchown(fd, info.st_uid, info.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    // The umask does not reach fchmod: the new image keeps the old one's permissions exactly.
    if (::fchmod(fd, known ? (info.st_mode & 07777) : 0666) != 0) {
      error = Reason();
      return false;
    }
    return true;
  }

  bool Write(TemporaryFile& temporary, volume::ByteSpan bytes, std::string& error) override {
    return temporary.Write(bytes, error);
  }

  bool Flush(TemporaryFile& temporary, std::string& error) override { return temporary.Flush(error); }

  bool Rename(TemporaryFile& temporary, const std::string& path, std::string& error) override {
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0) {
      error = Reason();
      return false;
    }
    temporary.Renamed();
    return true;
  }

  // A hard link never replaces an existing name, so no other writer is overrun between a check
  // and the rename; file systems without hard links fall back to the check.
  LinkOutcome Link(TemporaryFile& temporary, const std::string& path, std::string& error) override {
    if (::link(temporary.Path().c_str(), path.c_str()) == 0) {
      temporary.Remove();
      return LinkOutcome::Linked;
    }
    if (errno == EEXIST || NameTaken(path)) return LinkOutcome::Exists;
    return Rename(temporary, path, error) ? LinkOutcome::Linked : LinkOutcome::Failed;
  }

  // A folder this user may write but not read cannot be opened to flush it, and some file systems
  // have nothing to flush for a folder (EINVAL): the rename then stands as the system keeps it.
  bool SyncFolder(const std::string& folder, std::string& error) override {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (!synced) error = Reason();
    ::close(fd);
    return synced;
  }
};

std::string UserName(uid_t uid) {
  const struct passwd* user = ::getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const struct group* group = ::getgrgid(gid);
  return group != nullptr ? group->gr_name : std::to_string(gid);
}

class PosixHeldImage : public HeldImage {
 public:
  PosixHeldImage(int fd, const struct stat& info, bool unlocked) : fd_(fd), info_(info), unlocked_(unlocked) {}
  ~PosixHeldImage() override { ::close(fd_); }  // lets the lock go

  unsigned Links() const override { return static_cast<unsigned>(info_.st_nlink); }

  std::string OwnerLost() const override {
    if (::geteuid() == 0 || info_.st_uid == ::geteuid()) return "";
    return UserName(info_.st_uid);
  }

  std::string GroupLost() const override {
    if (::geteuid() == 0 || info_.st_gid == ::getegid()) return "";
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
    groups.resize(static_cast<std::size_t>(std::max(0, ::getgroups(static_cast<int>(groups.size()), groups.data()))));
    if (std::find(groups.begin(), groups.end(), info_.st_gid) != groups.end()) return "";
    return GroupName(info_.st_gid);
  }

  bool Unlocked() const override { return unlocked_; }

  bool Unchanged(const std::string& path, volume::ByteSpan bytes) override {
    struct stat named {
    }, now{};
    if (::stat(path.c_str(), &named) != 0 || named.st_dev != info_.st_dev || named.st_ino != info_.st_ino) return false;
    if (::fstat(fd_, &now) != 0 || static_cast<std::uint64_t>(now.st_size) != bytes.size()) return false;
    volume::Bytes read(bytes.size());
    std::size_t done = 0;
    while (done < read.size()) {
      const ssize_t got = ::pread(fd_, read.data() + done, read.size() - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return std::equal(read.begin(), read.end(), bytes.begin());
  }

  void BeforeRename() override {}

 private:
  int fd_;
  struct stat info_;
  bool unlocked_;
};

// flock tells nobody who holds a lock, so the holder notes its process id where a waiter can ask
// for it: a read lock of one byte at NoteStart + pid, a record lock that the system lets go with the
// flock when the file is closed or the process ends, and that a waiter's F_GETLK reports, offset
// and all. It lies far past the end of any image and is of another kind than the flock, so it
// neither holds off nor lets in anything else. Where the system has them, locks of the open file
// (OFD) are taken, so that no other descriptor the run closes on the image lets the note go.
constexpr off_t NoteStart = off_t{1} << 40;
constexpr off_t NoteSpan = off_t{1} << 32;
#ifdef F_OFD_SETLK
constexpr int SetNote = F_OFD_SETLK;
constexpr int GetNote = F_OFD_GETLK;
#else
constexpr int SetNote = F_SETLK;
constexpr int GetNote = F_GETLK;
#endif

// Without the note a waiter is told less; the lock itself is had already.
void NoteHolder(int fd) {
  struct flock note {};
  note.l_type = F_RDLCK;
  note.l_whence = SEEK_SET;
  note.l_start = NoteStart + ::getpid();
  note.l_len = 1;
  ::fcntl(fd, SetNote, &note);
}

// The process id the holder of the image open as `fd` noted, or 0.
long NotedHolder(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = NoteStart;
  probe.l_len = NoteSpan;
  if (::fcntl(fd, GetNote, &probe) != 0 || probe.l_type == F_UNLCK) return 0;
  if (probe.l_len != 1 || probe.l_start <= NoteStart || probe.l_start >= NoteStart + NoteSpan) return 0;
  return static_cast<long>(probe.l_start - NoteStart);
}

// Whether the process is stopped (by Ctrl-Z or SIGSTOP), as /proc tells where there is one: the
// state after the command's name in parentheses.
bool Stopped(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && (text[name + 2] == 'T' || text[name + 2] == 't');
}

// The exclusive lock on the image open as `fd`, waited for as long as another run holds it; 0 when
// had. flock waits without a time limit, so the first half second is spent asking again at growing
// intervals; then the wait is told (once a run: `told`), naming the holder when its note can be
// read, and the rest of it is flock's own.
int LockImage(int fd, const WaitingNotice& waiting, bool& told) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK && errno != EINTR) return -1;
  if (waiting && !told) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long pause = 1'000'000;  // nanoseconds
    for (;;) {
      const timespec interval{0, pause};
      ::nanosleep(&interval, nullptr);
      pause = std::min(pause * 2, 25'000'000L);
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
      if (errno != EWOULDBLOCK && errno != EINTR) return -1;
      const Clock::duration waited = Clock::now() - start;
      if (waited < std::chrono::milliseconds(500)) continue;
      // The holder notes itself an instant after it has the lock: a second more lets it.
      const long holder = NotedHolder(fd);
      if (holder == 0 && waited < std::chrono::milliseconds(1500)) continue;
      waiting(holder == 0 ? "" : "pid " + std::to_string(holder) + (Stopped(holder) ? ", stopped" : ""));
      told = true;
      break;
    }
  }
  int locked;
  while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  return locked;
}

}  // namespace

ReplaceSteps& SystemSteps() {
  static PosixReplaceSteps steps;
  return steps;
}

// The lock is advisory: it holds off other runs of trovik-cli, not other programs. A file system
// that has no locks (flock failing with ENOLCK, as NFS without its lock service, or EOPNOTSUPP)
// leaves the image unlocked, and the change goes on guarded by the last check only.
HoldOutcome HoldImage(const std::string& path, std::unique_ptr<HeldImage>& held, std::string& error,
                      const WaitingNotice& waiting) {
  const std::string target = SystemSteps().Resolve(path);
  bool told = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = Reason();
      return HoldOutcome::Failed;
    }
    const bool unlocked = LockImage(fd, waiting, told) != 0;
    if (!unlocked) NoteHolder(fd);
    struct stat info {
    }, named{};
    if (::fstat(fd, &info) != 0) {
      error = Reason();
      ::close(fd);
      return HoldOutcome::Failed;
    }
    // The run that held the lock before may have replaced the file meanwhile: the name then leads
    // to its new file, which is locked in turn.
    if (::stat(target.c_str(), &named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino) {
      held = std::make_unique<PosixHeldImage>(fd, info, unlocked);
      return HoldOutcome::Held;
    }
    ::close(fd);
  }
  return HoldOutcome::Changing;
}

bool IsReadOnly(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace host
