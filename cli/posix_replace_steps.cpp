// POSIX steps of replacing an image: open(O_EXCL) with the image's mode, write, fsync, rename,
// and an fsync of the folder so that the rename itself survives a crash.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "cli/host_files.h"
#include "cli/replace_steps.h"

namespace host {

namespace {

class PosixReplaceSteps : public ReplaceSteps {
 public:
  ~PosixReplaceSteps() override { CloseQuietly(); }

  std::string Resolve(const std::string& path) override {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved = real;
    ::free(real);
    return resolved;
  }

  bool Create(const std::string& folder, const std::string& model, std::string& temporary,
              std::string& error) override {
    static std::atomic<unsigned> counter{0};
    struct stat info {};
    const mode_t mode = ::stat(model.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = JoinPath(folder, ".trovik-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp");
      fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) return Failed(error);
    // The umask does not reach fchmod: the new image keeps the old one's permissions exactly.
    if (::fchmod(fd_, mode) != 0) return Failed(error);
    return true;
  }

  bool Write(volume::ByteSpan bytes, std::string& error) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return Failed(error);
      if (put == 0) {
        error = std::strerror(ENOSPC);
        return false;
      }
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

  bool Flush(std::string& error) override {
    if (::fsync(fd_) != 0) return Failed(error);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Failed(error);
    return true;
  }

  bool Rename(const std::string& temporary, const std::string& path, std::string& error) override {
    if (::rename(temporary.c_str(), path.c_str()) != 0) return Failed(error);
    const std::string folder = FolderOf(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    return true;
  }

  void Discard(const std::string& temporary) override {
    CloseQuietly();
    ::unlink(temporary.c_str());
  }

 private:
  bool Failed(std::string& error) {
    error = std::strerror(errno);
    return false;
  }
  void CloseQuietly() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<ReplaceSteps> SystemReplaceSteps() { return std::make_unique<PosixReplaceSteps>(); }

bool IsReadOnly(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace host
