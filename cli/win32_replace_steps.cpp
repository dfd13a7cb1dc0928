// Windows steps of replacing an image: CreateFileW(CREATE_NEW), WriteFile, FlushFileBuffers, and
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; names are UTF-8 turned wide.
#include <windows.h>

#include <atomic>

#include "cli/host_files.h"
#include "cli/replace_steps.h"
#include "cli/win32_wide.h"

namespace host {

namespace {

bool Failed(std::string& error) {
  error = "Windows error " + std::to_string(GetLastError());
  return false;
}

class Win32ReplaceSteps : public ReplaceSteps {
 public:
  ~Win32ReplaceSteps() override { CloseQuietly(); }

  std::string Resolve(const std::string& path) override { return path; }

  bool Create(const std::string& folder, const std::string&, std::string& temporary, std::string& error) override {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && file_ == INVALID_HANDLE_VALUE; ++attempt) {
      temporary = JoinPath(
          folder, ".trovik-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".tmp");
      file_ =
          CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return file_ != INVALID_HANDLE_VALUE || Failed(error);
  }

  bool Write(volume::ByteSpan bytes, std::string& error) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD put = 0;
      if (!WriteFile(file_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr)) {
        return Failed(error);
      }
      if (put == 0) {
        error = "No space left on device";
        return false;
      }
      done += put;
    }
    return true;
  }

  bool Flush(std::string& error) override {
    if (!FlushFileBuffers(file_)) return Failed(error);
    const HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    return CloseHandle(file) != 0 || Failed(error);
  }

  bool Rename(const std::string& temporary, const std::string& path, std::string& error) override {
    return MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
           Failed(error);
  }

  void Discard(const std::string& temporary) override {
    CloseQuietly();
    DeleteFileW(Wide(temporary).c_str());
  }

 private:
  void CloseQuietly() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<ReplaceSteps> SystemReplaceSteps() { return std::make_unique<Win32ReplaceSteps>(); }

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace host
