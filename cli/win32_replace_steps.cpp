// Windows steps of a safe write: a TemporaryFile written and flushed, then MoveFileExW with
// MOVEFILE_WRITE_THROUGH, and MOVEFILE_REPLACE_EXISTING unless an existing file must be kept;
// names are UTF-8 turned wide. An image is held by a named mutex that stands for it, and the
// holder's process id is noted, for the runs that wait, in a small named memory of the same name.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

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
  bool Create(const std::string& folder, const std::string&, TemporaryFile& temporary, std::string& error) override {
    return temporary.Create(folder, 0, error);
  }

  bool Write(TemporaryFile& temporary, volume::ByteSpan bytes, std::string& error) override {
    return temporary.Write(bytes, error);
  }

  bool Flush(TemporaryFile& temporary, std::string& error) override { return temporary.Flush(error); }

  bool Rename(TemporaryFile& temporary, const std::string& path, std::string& error) override {
    if (!Move(temporary, path, MOVEFILE_REPLACE_EXISTING)) return Failed(error);
    temporary.Renamed();
    return true;
  }

  // Without MOVEFILE_REPLACE_EXISTING the move never overruns an existing name.
  LinkOutcome Link(TemporaryFile& temporary, const std::string& path, std::string& error) override {
    if (!Move(temporary, path, 0)) {
      const DWORD code = GetLastError();
      if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return LinkOutcome::Exists;
      Failed(error);
      return LinkOutcome::Failed;
    }
    temporary.Renamed();
    return LinkOutcome::Linked;
  }

  // MOVEFILE_WRITE_THROUGH has the move on disk before it returns: the folder has nothing left to
  // flush.
  bool SyncFolder(const std::string&, std::string&) override { return true; }

 private:
  static bool Move(const TemporaryFile& temporary, const std::string& path, DWORD flags) {
    return MoveFileExW(Wide(temporary.Path()).c_str(), Wide(path).c_str(), flags | MOVEFILE_WRITE_THROUGH) != 0;
  }
};

// The name of the mutex that stands for the image: after the file's final path (links and
// junctions followed, letter case folded), so that every name of one image leads to one mutex.
std::wstring MutexName(const std::wstring& path, HANDLE file) {
  std::wstring final(32768, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  if (length == 0 || length >= final.size()) {
    length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(final.size()), final.data(), nullptr);
    if (length == 0 || length >= final.size()) {
      final = path;
      length = static_cast<DWORD>(path.size());
    }
  }
  final.resize(length);
  CharUpperBuffW(final.data(), length);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
  for (const wchar_t unit : final) hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ull;
  wchar_t hex[17];
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 15];
  hex[16] = L'\0';
  return std::wstring(L"trovik-image-") + hex;
}

// The holder's process id, in a named memory of one DWORD beside the mutex (in the same
// namespace, or in this session's when the global one is not granted), made once the mutex is had
// and let go with it: a waiter reads who it waits for. The memory lives while a handle to it does,
// so nothing is left behind.
class HolderNote {
 public:
  explicit HolderNote(const std::wstring& name) {
    for (const wchar_t* scope : {L"Global\\", L"Local\\"}) {
      mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                    (scope + NoteName(name)).c_str());
      if (mapping_ != nullptr) break;
    }
    if (mapping_ == nullptr) return;
    view_ = static_cast<volatile DWORD*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
    if (view_ != nullptr) *view_ = GetCurrentProcessId();
  }
  ~HolderNote() {
    if (view_ != nullptr) {
      *view_ = 0;  // a waiter that still has the memory open must not read this run
      UnmapViewOfFile(const_cast<DWORD*>(view_));
    }
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }
  HolderNote(const HolderNote&) = delete;
  HolderNote& operator=(const HolderNote&) = delete;

  // The process id noted for the image the mutex `name` stands for, or 0.
  static DWORD Read(const std::wstring& name) {
    for (const wchar_t* scope : {L"Global\\", L"Local\\"}) {
      HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, (scope + NoteName(name)).c_str());
      if (mapping == nullptr) continue;
      DWORD pid = 0;
      if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(DWORD))) {
        pid = *static_cast<const volatile DWORD*>(view);
        UnmapViewOfFile(view);
      }
      CloseHandle(mapping);
      if (pid != 0) return pid;
    }
    return 0;
  }

 private:
  static std::wstring NoteName(const std::wstring& name) { return name + L"-holder"; }
  HANDLE mapping_ = nullptr;
  volatile DWORD* view_ = nullptr;
};

class Win32HeldImage : public HeldImage {
 public:
  Win32HeldImage(HANDLE mutex, HANDLE file, const BY_HANDLE_FILE_INFORMATION& info, std::unique_ptr<HolderNote> note)
      : mutex_(mutex), file_(file), info_(info), note_(std::move(note)) {}
  ~Win32HeldImage() override {
    BeforeRename();
    note_.reset();
    if (mutex_ != nullptr) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }

  unsigned Links() const override { return info_.nNumberOfLinks; }
  std::string OwnerLost() const override { return ""; }
  std::string GroupLost() const override { return ""; }
  bool Unlocked() const override { return mutex_ == nullptr; }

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

  // Windows does not rename over an open file: the image's handle goes (the mutex stays).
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
  HANDLE mutex_;
  HANDLE file_;
  BY_HANDLE_FILE_INFORMATION info_;
  std::unique_ptr<HolderNote> note_;
};

}  // namespace

ReplaceSteps& SystemSteps() {
  static Win32ReplaceSteps steps;
  return steps;
}

// Windows refuses to rename over a file that any program holds open, so a run waiting for the image
// must not hold it open: the lock is a named mutex that stands for the image (Global, for every
// session of the machine, or else Local, for this one), held until the run ends, through the
// rename. Runs on other machines sharing the image over the network do not see the mutex, and a
// mutex that cannot be made leaves the image unlocked; the last check guards it then. A run that
// ends without letting go leaves the mutex abandoned, which the next run takes. A run that has
// waited half a second says so, naming the holder when its note can be read.
HoldOutcome HoldImage(const std::string& path, std::unique_ptr<HeldImage>& held, std::string& error,
                      const WaitingNotice& waiting) {
  const std::wstring wide = Wide(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? "No such file or directory"
                                                                         : "Windows error " + std::to_string(code);
    return HoldOutcome::Failed;
  }
  const std::wstring name = MutexName(wide, file);
  CloseHandle(file);  // not held open while waiting
  HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str());
  if (mutex == nullptr) mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  std::unique_ptr<HolderNote> note;
  if (mutex != nullptr) {
    DWORD waited = WaitForSingleObject(mutex, waiting ? 500 : INFINITE);
    if (waited == WAIT_TIMEOUT) {
      const DWORD holder = HolderNote::Read(name);
      waiting(holder == 0 ? "" : "pid " + std::to_string(holder));
      waited = WaitForSingleObject(mutex, INFINITE);
    }
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      CloseHandle(mutex);
      mutex = nullptr;
    } else {
      note = std::make_unique<HolderNote>(name);
    }
  }
  file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &info)) {
    Failed(error);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    note.reset();
    if (mutex != nullptr) {
      ReleaseMutex(mutex);
      CloseHandle(mutex);
    }
    return HoldOutcome::Failed;
  }
  held = std::make_unique<Win32HeldImage>(mutex, file, info, std::move(note));
  return HoldOutcome::Held;
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace host
