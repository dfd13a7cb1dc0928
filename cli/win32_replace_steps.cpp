// Windows steps of replacing an image: a TemporaryFile written and flushed, then MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; names are UTF-8 turned wide. The image is
// held by LockFileEx on a byte range far past its end, so that reading it is not hindered.
#include <windows.h>

#include <algorithm>

#include "cli/host_files.h"
#include "cli/replace_steps.h"
#include "cli/temporary_file.h"
#include "cli/win32_wide.h"

namespace host {

namespace {

bool Failed(std::string& error) {
  error = "Windows error " + std::to_string(GetLastError());
  return false;
}

class Win32ReplaceSteps : public ReplaceSteps {
 public:
  std::string Resolve(const std::string& path) override { return path; }

  // The new file takes the folder's default permissions, as a file saved by any program does.
  bool Create(const std::string& folder, const std::string&, std::string& temporary, std::string& error) override {
    if (!temporary_.Create(folder, 0, error)) return false;
    temporary = temporary_.Path();
    return true;
  }

  bool Write(volume::ByteSpan bytes, std::string& error) override { return temporary_.Write(bytes, error); }

  bool Flush(std::string& error) override { return temporary_.Flush(error); }

  bool Rename(const std::string& temporary, const std::string& path, std::string& error) override {
    if (!MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return Failed(error);
    temporary_.Renamed();
    return true;
  }

  void Discard(const std::string&) override { temporary_.Remove(); }

 private:
  TemporaryFile temporary_;
};

// The locked byte: far past the end of any image, where a lock hinders no read or write.
OVERLAPPED LockedRange() {
  OVERLAPPED at{};
  at.OffsetHigh = 0x7FFFFFFF;
  return at;
}

class Win32HeldImage : public HeldImage {
 public:
  Win32HeldImage(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info, bool unlocked)
      : file_(file), info_(info), unlocked_(unlocked) {}
  ~Win32HeldImage() override { BeforeRename(); }

  unsigned Links() const override { return info_.nNumberOfLinks; }
  std::string OwnershipLost() const override { return ""; }
  bool Unlocked() const override { return unlocked_; }

  bool Unchanged(const std::string& path, volume::ByteSpan bytes) override {
    const std::optional<FileIdentity> named = Identify(path);
    if (!named || *named != Identity() || file_ == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_, &size) || static_cast<std::uint64_t>(size.QuadPart) != bytes.size()) return false;
    volume::Bytes read(bytes.size());
    std::size_t done = 0;
    while (done < read.size()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(done);
      at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
      DWORD got = 0;
      if (!ReadFile(file_, read.data() + done, static_cast<DWORD>(read.size() - done), &got, &at) || got == 0)
        return false;
      done += got;
    }
    return std::equal(read.begin(), read.end(), bytes.begin());
  }

  // Windows does not rename over an open file: the lock goes just before the rename, and a run
  // that takes it in that moment is stopped by its own last check.
  void BeforeRename() override {
    if (file_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  FileIdentity Identity() const {
    return FileIdentity{info_.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info_.nFileIndexHigh) << 32) | info_.nFileIndexLow};
  }
  HANDLE file_;
  BY_HANDLE_FILE_INFORMATION info_;
  bool unlocked_;
};

}  // namespace

std::unique_ptr<ReplaceSteps> SystemReplaceSteps() { return std::make_unique<Win32ReplaceSteps>(); }

// A file system without byte-range locks (LockFileEx failing) leaves the image unlocked, and the
// change goes on guarded by the last check only.
HoldOutcome HoldImage(const std::string& path, std::unique_ptr<HeldImage>& held, std::string& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? "No such file or directory"
                                                                           : "Windows error " + std::to_string(code);
      return HoldOutcome::Failed;
    }
    OVERLAPPED at = LockedRange();
    const bool unlocked = !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
      Failed(error);
      CloseHandle(file);
      return HoldOutcome::Failed;
    }
    const FileIdentity locked{info.dwVolumeSerialNumber,
                              (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (Identify(path) == locked) {
      held = std::make_unique<Win32HeldImage>(file, info, unlocked);
      return HoldOutcome::Held;
    }
    CloseHandle(file);
  }
  return HoldOutcome::Changing;
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace host
