// The record-file layer over POSIX. Names are read the way the Windows file API reads them (see
// windows_names.h), and each part matched ignoring letter case when no entry has exactly that
// name, so upper-case field texts reach lower-case files. Failures carry Windows' error codes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/case_folding.h"
#include "platform/files/folder_index.h"
#include "platform/files/os_file.h"
#include "platform/files/record_file.h"
#include "platform/files/windows_errors.h"
#include "platform/files/windows_names.h"

namespace platform::os {

namespace {

std::string Join(const std::string& folder, const std::string& part) {
  if (folder.empty()) return part;
  if (folder.back() == '/') return folder + part;
  return folder + "/" + part;
}

enum class Lookup { Found, Missing, Unknown };

// Reads the whole folder for the one entry equal to `part` ignoring case, stopping at a second.
Lookup ScanFolder(const std::string& folder, const std::string& part, const std::optional<std::u32string>& folded,
                  std::string& entry) {
  int matches = 0;
  std::string match;
  const bool read = ForEachName(folder, [&](std::string_view candidate) {
    if (candidate == part || (folded && MatchesFolded(candidate, *folded))) {
      if (matches == 0) match = candidate;
      ++matches;
    }
    return matches < 2;
  });
  if (!read) return errno == ENOENT ? Lookup::Missing : Lookup::Unknown;
  if (matches != 1) return Lookup::Missing;
  entry = match;
  return Lookup::Found;
}

// Finds the entry that `part` names in `folder`: the exact name, else the one entry equal to it
// ignoring case. Unknown when the folder cannot be searched; the OS then reports why on open.
// `replacing` says that an entry found is a file to be emptied, and one not found a file to be made;
// `afresh` that the folder is read whatever its index holds. `lagging` tells that the entry is a
// case variant found by an index that may lag behind the folder.
//
// Case variants come from the folder's index, which may lag by up to a few seconds behind another
// program's change made within the clock tick of the folder's stamp or while this program created
// a file there (folder_index.h). So every answer of the index is either checked against the folder
// or harmless when stale: an entry found by an unsettled index must still be there, and before a file found ignoring
// case is emptied the folder is read afresh unless the index is settled; a name not found is read afresh before it
// fails, and a file to be made is only ever made new, as typed.
Lookup FindEntry(const std::string& folder, const std::string& part, bool replacing, bool afresh, std::string& entry,
                 bool& lagging) {
  struct stat info {};
  if (lstat(Join(folder, part).c_str(), &info) == 0) {
    entry = part;
    return Lookup::Found;
  }
  if (errno != ENOENT) return Lookup::Unknown;
  const std::optional<std::u32string> folded = FoldCase(part);
  // A name that is not UTF-8 matches no other case: only a fresh read tells whether it appeared.
  if (!folded || afresh) return ScanFolder(folder, part, folded, entry);
  TFolderIndexes& indexes = FolderIndexes();
  const TFolderIndex* index = indexes.Current(folder);
  if (index == nullptr) return errno == ENOENT ? Lookup::Missing : Lookup::Unknown;
  std::string match;
  const int matches = index->names.Matches(*folded, match);
  // Reads the folder afresh; where that tells otherwise than the index, the index is dropped.
  const auto readAfresh = [&] {
    const Lookup fresh = ScanFolder(folder, part, folded, entry);
    if ((fresh == Lookup::Found) != (matches == 1) || (fresh == Lookup::Found && entry != match)) {
      indexes.Forget(folder);
    }
    return fresh;
  };
  if (matches == 1) {
    // A settled index of a folder that kept its stamp lists what is there: removing the entry
    // would have moved the stamp. Names that may lag are checked.
    const bool gone = !index->Settled() && lstat(Join(folder, match).c_str(), &info) != 0 && errno == ENOENT;
    if (gone || (replacing && !index->Settled())) return readAfresh();
    entry = match;
    lagging = !index->Settled();
    return Lookup::Found;
  }
  return replacing ? Lookup::Missing : readAfresh();
}

struct Resolved {
  int code = 0;
  std::string path;
  std::string folder;  // the folder the last part was looked up in
  std::string entry;   // the last part as found, or as typed when there is none
};

// Turns a name as typed into a path on this system. Open: a last part that is not there gives
// code 2. Create: it stays as typed, to be created. `afresh`: every folder is read, none taken from
// its index.
Resolved Resolve(const std::string& typed, bool forCreate, bool afresh = false) {
  const TWindowsName name = ReadWindowsName(typed);
  Resolved result;
  std::string folder = name.rooted ? "/" : "";
  bool searching = true;  // once a folder cannot be searched, the rest is passed on as typed
  bool lagging = false;   // a folder on the way is a case variant found by an index that may lag
  bool replacing = false;
  for (std::size_t i = 0; i < name.parts.size(); ++i) {
    const std::string& part = name.parts[i];
    const bool last = i + 1 == name.parts.size();
    const bool toCreate = forCreate && last && !name.folderOnly;
    std::string entry = part;
    bool partLagging = false;
    if (searching && part != "..") {
      switch (FindEntry(folder, part, toCreate, afresh, entry, partLagging)) {
        case Lookup::Found:
          lagging = lagging || partLagging;
          replacing = toCreate;
          break;
        case Lookup::Unknown: searching = false; break;
        case Lookup::Missing:
          if (!last || name.folderOnly || !forCreate) {
            result.code = !last || name.folderOnly ? CodeInvalidFilename : CodeFileNotFound;
            return result;
          }
          break;
      }
    }
    if (last) {
      result.folder = folder;
      result.entry = entry;
    }
    folder = Join(folder, entry);
  }
  // A file is emptied only where every folder on the way was found for sure.
  if (replacing && lagging) return Resolve(typed, forCreate, true);
  if (folder.empty()) folder.push_back('.');
  if (name.folderOnly && folder.back() != '/') folder.push_back('/');
  result.path = folder;
  return result;
}

bool FolderExists(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every failure is reported with the Windows system error code of the same condition, so that no
// number collides with the layer's own codes (100, 101, 103) and a failure shows the same message
// on every system. Two rules depend on the operation: a missing entry is "file not found" (2) when
// opening and "path not found" (3) otherwise (opening also tells a missing folder apart, see
// OpenFailure), and a write refused for a full disk or quota counts as one that stored fewer bytes
// (101). Anything not listed is a general failure (31).
struct ErrorCode {
  int error;
  int code;
};
constexpr ErrorCode kErrorCodes[] = {
    {ENOENT, win::ErrorPathNotFound},
    {ENOTDIR, win::ErrorPathNotFound},
    {EMFILE, win::ErrorTooManyOpenFiles},
    {ENFILE, win::ErrorTooManyOpenFiles},
    {EACCES, win::ErrorAccessDenied},
    {EPERM, win::ErrorAccessDenied},
    {EROFS, win::ErrorAccessDenied},
    {EISDIR, win::ErrorAccessDenied},
    {EBADF, win::ErrorInvalidHandle},
    {ENOMEM, win::ErrorNotEnoughMemory},
    {ENODEV, win::ErrorBadUnit},
    {ENOMEDIUM, win::ErrorNotReady},
    {EBADMSG, win::ErrorCrc},
    {ETXTBSY, win::ErrorSharingViolation},
    {EAGAIN, win::ErrorLockViolation},
    {EOPNOTSUPP, win::ErrorNotSupported},
    {ECONNRESET, win::ErrorNetnameDeleted},
    {ECONNABORTED, win::ErrorNetnameDeleted},
    {ENOLINK, win::ErrorNetnameDeleted},
    {EREMOTEIO, win::ErrorNetnameDeleted},
    {EEXIST, win::ErrorFileExists},
    {EINVAL, win::ErrorInvalidParameter},
    {EPIPE, win::ErrorBrokenPipe},
    {ENOSPC, win::ErrorDiskFull},
    {EDQUOT, win::ErrorDiskFull},
    {ESPIPE, win::ErrorSeekOnDevice},
    {EBUSY, win::ErrorBusy},
    {ENAMETOOLONG, win::ErrorFilenameExcedRange},
    {EFBIG, win::ErrorFileTooLarge},
    {EOVERFLOW, win::ErrorFileTooLarge},
    {EINTR, win::ErrorOperationAborted},
    {EFAULT, win::ErrorNoAccess},
    {ESTALE, win::ErrorFileInvalid},
    {EIO, win::ErrorIoDevice},
    {ENXIO, win::ErrorDeviceNotConnected},
    {ENETDOWN, win::ErrorNetworkUnreachable},
    {ENETUNREACH, win::ErrorNetworkUnreachable},
    {EHOSTDOWN, win::ErrorHostUnreachable},
    {EHOSTUNREACH, win::ErrorHostUnreachable},
    {EUCLEAN, win::ErrorFileCorrupt},
    {ETIMEDOUT, win::ErrorTimeout},
    {EMEDIUMTYPE, win::ErrorUnrecognizedMedia},
    {ELOOP, win::ErrorCantResolveFilename},
};
constexpr int kUnlistedErrorCode = win::ErrorGenFailure;

int CodeFor(Operation operation, int error) {
  if (error == ENOENT && operation == Operation::Open) return CodeFileNotFound;
  if ((error == ENOSPC || error == EDQUOT) && operation == Operation::Write) return CodeDiskFull;
  for (const ErrorCode& entry : kErrorCodes) {
    if (entry.error == error) return entry.code;
  }
  return kUnlistedErrorCode;
}

// The code for a failed open or create, telling a missing file from a missing folder.
int OpenFailure(Operation operation, const std::string& path, int error) {
  if (error == ENOENT)
    return FolderExists(path) && operation == Operation::Open ? CodeFileNotFound : CodeInvalidFilename;
  return CodeFor(operation, error);
}

// A file-size limit (ulimit -f) would end the program with SIGXFSZ at the write that crosses it.
// Ignored, that write fails with EFBIG or stores fewer bytes, and the I/O error says so. Set once,
// before the first file is created for writing.
void IgnoreFileSizeSignal() {
  static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

// The POSIX form of the read-only attribute: no write permission bit at all, refused even to root.
bool IsReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

}  // namespace

int CodeForOsError(Operation operation, int osError) { return CodeFor(operation, osError); }

int OpenExisting(const std::string& name, Handle& handle) {
  const Resolved resolved = Resolve(name, false);
  if (resolved.code != 0) return resolved.code;
  const int fd = open(resolved.path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return OpenFailure(Operation::Open, resolved.path, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || IsReadOnly(info)) {
    const int error = errno;
    close(fd);
    return IsReadOnly(info) ? CodeAccessDenied : CodeFor(Operation::Open, error);
  }
  handle = fd;
  return 0;
}

int CreateAlways(const std::string& name, std::span<const Handle> held, Handle& handle) {
  IgnoreFileSizeSignal();
  const Resolved resolved = Resolve(name, true);
  if (resolved.code != 0) return resolved.code;
  // A file made here is new: nobody holds it, and it is written whatever permission bits the
  // umask left it. A file that was there is opened without emptying first, so that one someone
  // holds open, or a read-only one, is refused untouched.
  TFolderIndexes& indexes = FolderIndexes();
  const bool indexCurrent = indexes.BeforeCreating(resolved.folder);
  int fd = open(resolved.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    indexes.AfterCreating(resolved.folder, resolved.entry, indexCurrent);
    handle = fd;
    return 0;
  }
  if (errno != EEXIST) return OpenFailure(Operation::Create, resolved.path, errno);
  // Also a dangling symbolic link, whose target this creates.
  fd = open(resolved.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return OpenFailure(Operation::Create, resolved.path, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return CodeFor(Operation::Create, error);
  }
  bool heldOpen = false;
  for (const Handle other : held) {
    struct stat otherInfo {};
    if (fstat(static_cast<int>(other), &otherInfo) == 0 && otherInfo.st_dev == info.st_dev &&
        otherInfo.st_ino == info.st_ino) {
      heldOpen = true;
    }
  }
  if (heldOpen || IsReadOnly(info)) {
    close(fd);
    return CodeAccessDenied;
  }
  if (ftruncate(fd, 0) != 0 && S_ISREG(info.st_mode)) {
    const int error = errno;
    close(fd);
    return CodeFor(Operation::Create, error);
  }
  handle = fd;
  return 0;
}

int PositionAt(Handle, std::int64_t offset) {
  // The place is kept by the layer and handed to each read and write, which position themselves.
  return offset < 0 ? win::ErrorNegativeSeek : 0;
}

// A transfer the system cuts short is carried on for the rest, so that a short count means the end
// of the file (reading) and a write that stops short reports why the system stopped it: a full
// disk counts as a write that stored fewer bytes, a file-size limit as the file being too large.
namespace {

// Calls `transfer` (pread or pwrite) until `size` bytes have moved, the system moves none, or it fails.
template <typename Bytes, typename Transfer>
int TransferAll(Operation operation, Handle handle, std::int64_t offset, Bytes* bytes, int size, int& moved,
                Transfer transfer) {
  moved = 0;
  while (moved < size) {
    const ssize_t count =
        transfer(static_cast<int>(handle), bytes + moved, static_cast<std::size_t>(size - moved), offset + moved);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return CodeFor(operation, errno);
    if (count == 0) break;
    moved += static_cast<int>(count);
  }
  return 0;
}

}  // namespace

int ReadAt(Handle handle, std::int64_t offset, void* buffer, int size, int& moved) {
  return TransferAll(Operation::Read, handle, offset, static_cast<char*>(buffer), size, moved, pread);
}

int WriteAt(Handle handle, std::int64_t offset, const void* buffer, int size, int& moved) {
  return TransferAll(Operation::Write, handle, offset, static_cast<const char*>(buffer), size, moved, pwrite);
}

int CloseFile(Handle handle) {
  if (close(static_cast<int>(handle)) != 0 && errno != EINTR) return CodeFor(Operation::Close, errno);
  return 0;
}

}  // namespace platform::os
