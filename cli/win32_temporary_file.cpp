// Windows temporary files: CreateFileW(CREATE_NEW), WriteFile, FlushFileBuffers, with the names
// registered for a console control handler (Ctrl-C, Ctrl-Break, the console closing) that deletes
// them before the default handler ends the program. The file is opened with FILE_SHARE_DELETE so
// that the handler, which runs on a thread of its own, can delete it while it is open: Windows
// removes it when the program's handle goes.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "cli/host_files.h"
#include "cli/temporary_file.h"
#include "cli/temporary_slots.h"
#include "cli/win32_wide.h"

namespace host {

namespace {

TemporarySlots<wchar_t> slots;

BOOL WINAPI DeleteTemporariesAndEnd(DWORD) {
  slots.RemoveAll([](const wchar_t* name) { DeleteFileW(name); });
  return FALSE;  // on to the default handler, which ends the program
}

std::string Reason(DWORD code) {
  switch (code) {
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_FILE_TOO_LARGE: return "File too large";
    default: return "Windows error " + std::to_string(code);
  }
}

// Whether a process of that number runs now.
bool Running(DWORD pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it exists
  DWORD code = 0;
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

}  // namespace

// A file is deleted only when its name is of the form above and no process of that number runs;
// a file another program has open without FILE_SHARE_DELETE is not deleted by Windows anyway.
void RemoveStaleTemporaries(const std::string& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(Wide(JoinPath(folder.empty() ? "." : folder, ".trovik-*.tmp")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Narrow(found.cFileName);
    const DWORD pid = static_cast<DWORD>(ProcessOfTemporary(name));
    if (pid == 0 || pid == GetCurrentProcessId() || Running(pid)) continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    DeleteFileW(Wide(JoinPath(folder, name)).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool TemporaryFile::Create(const std::string& folder, unsigned, std::string& error) {
  Remove();
  static std::once_flag handler;
  std::call_once(handler, [] { SetConsoleCtrlHandler(DeleteTemporariesAndEnd, TRUE); });
  RemoveStaleTemporariesOnce(folder);
  static std::atomic<unsigned> counter{0};
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring wide;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    path_ = TemporaryName(folder, GetCurrentProcessId(), ++counter);
    wide = Wide(path_);
    file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = Reason(GetLastError());
    path_.clear();
    return false;
  }
  native_ = reinterpret_cast<std::intptr_t>(file);
  slot_ = slots.Register(wide);
  return true;
}

bool TemporaryFile::Write(volume::ByteSpan bytes, std::string& error) {
  const HANDLE file = reinterpret_cast<HANDLE>(native_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr)) {
      error = Reason(GetLastError());
      return false;
    }
    if (put == 0) {
      error = Reason(ERROR_DISK_FULL);
      return false;
    }
    done += put;
  }
  return true;
}

bool TemporaryFile::Flush(std::string& error) {
  const HANDLE file = reinterpret_cast<HANDLE>(native_);
  if (!FlushFileBuffers(file)) {
    error = Reason(GetLastError());
    return false;
  }
  native_ = -1;
  if (!CloseHandle(file)) {
    error = Reason(GetLastError());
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
  if (!path_.empty()) DeleteFileW(Wide(path_).c_str());
  slots.Unregister(slot_);
  slot_ = -1;
  path_.clear();
}

void TemporaryFile::Close() {
  if (native_ != -1) CloseHandle(reinterpret_cast<HANDLE>(native_));
  native_ = -1;
}

}  // namespace host
