// The record-file layer over the Windows file API. Windows reads the names itself (drive letters,
// either slash, letter case), and its GetLastError numbers are the I/O error's codes as they come.
// Names arrive in UTF-8 and go to the wide calls as UTF-16, so that any character reaches Windows
// intact whatever the system's ANSI code page.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/files/os_file.h"
#include "platform/files/record_file.h"
#include "platform/files/utf8.h"

namespace platform::os {

namespace {

constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE ToNative(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Handle FromNative(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

int LastError() { return static_cast<int>(GetLastError()); }

// The name in UTF-16; nullopt when it is not valid UTF-8.
std::optional<std::wstring> Wide(const std::string& name) {
  const std::optional<std::u16string> units = utf8::ToUtf16(name);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

HANDLE OpenWide(const std::wstring& name, DWORD access, DWORD sharing, DWORD creation) {
  return CreateFileW(name.c_str(), access, sharing, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file's identity: its volume and its index on that volume, the same under every name of it.
struct Identity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  bool operator==(const Identity&) const = default;
};

bool Inspect(HANDLE handle, Identity& identity, bool& readOnly) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  return true;
}

// Windows itself refuses write access to a read-only file, but a process with the rights of the
// file's Unix owner under Wine is let through; the attribute is checked here so it holds everywhere.
bool IsReadOnly(HANDLE handle) {
  Identity identity{};
  bool readOnly = false;
  return Inspect(handle, identity, readOnly) && readOnly;
}

// Whether creating `name` would empty a file that must not be emptied: one that `held` has open,
// by whatever form of its name, or a read-only one. The probe asks for no access and shares
// everything, so it neither disturbs nor is refused by the open source.
bool MustNotEmpty(const std::wstring& name, std::span<const Handle> held) {
  const HANDLE probe = OpenWide(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (probe == INVALID_HANDLE_VALUE) return false;  // nothing there to empty; the create reports the rest
  Identity target{};
  bool readOnly = false;
  const bool known = Inspect(probe, target, readOnly);
  CloseHandle(probe);
  if (!known) return false;
  if (readOnly) return true;
  for (const Handle other : held) {
    Identity identity{};
    bool ignored = false;
    if (Inspect(ToNative(other), identity, ignored) && identity == target) return true;
  }
  return false;
}

}  // namespace

int CodeForOsError(Operation, int osError) { return osError; }

int OpenExisting(const std::string& name, Handle& handle) {
  const auto wide = Wide(name);
  if (!wide) return ERROR_INVALID_NAME;
  const HANDLE file = OpenWide(*wide, kAccess, kSharing, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  if (IsReadOnly(file)) {
    CloseHandle(file);
    return CodeAccessDenied;
  }
  handle = FromNative(file);
  return 0;
}

int CreateAlways(const std::string& name, std::span<const Handle> held, Handle& handle) {
  const auto wide = Wide(name);
  if (!wide) return ERROR_INVALID_NAME;
  // CREATE_ALWAYS empties the file at once, so the check has to come before it.
  if (MustNotEmpty(*wide, held)) return CodeAccessDenied;
  const HANDLE file = OpenWide(*wide, kAccess, kSharing, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  handle = FromNative(file);
  return 0;
}

int PositionAt(Handle handle, std::int64_t offset) {
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(ToNative(handle), static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
  // INVALID_SET_FILE_POINTER is also a valid low half of a large place; only the error tells.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return LastError();
  return 0;
}

// Reads and writes go where the last positioning left the file pointer, which is the place the
// layer hands in: every record has its own positioning, and a short transfer advances both alike.
int ReadAt(Handle handle, std::int64_t, void* buffer, int size, int& moved) {
  DWORD count = 0;
  if (!ReadFile(ToNative(handle), buffer, static_cast<DWORD>(size), &count, nullptr)) return LastError();
  moved = static_cast<int>(count);
  return 0;
}

int WriteAt(Handle handle, std::int64_t, const void* buffer, int size, int& moved) {
  DWORD count = 0;
  if (!WriteFile(ToNative(handle), buffer, static_cast<DWORD>(size), &count, nullptr)) return LastError();
  moved = static_cast<int>(count);
  return 0;
}

int CloseFile(Handle handle) {
  if (!CloseHandle(ToNative(handle))) return LastError();
  return 0;
}

}  // namespace platform::os
