// The one way trovik-cli writes a file: into a temporary file beside its destination, named
// .trovik-PID-N.tmp after the process that owns it, which is then flushed to disk and renamed by
// the caller. The temporary file is removed on every failure, when the object goes out of scope
// unrenamed, and when the program is ended by Ctrl-C, SIGTERM or SIGHUP (on Windows: Ctrl-C,
// Ctrl-Break or the console closing); a file-size limit (ulimit -f) makes the write fail with
// "File too large" instead of ending the program. Before its first temporary file in a folder,
// the program removes the temporary files there of runs that no longer exist.
#pragma once

#include <cstdint>
#include <string>

#include "volume/image.h"

namespace host {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Remove(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the empty file in `folder`, kept open; on POSIX with `mode` less the umask (ignored
  // on Windows).
  bool Create(const std::string& folder, unsigned mode, std::string& error);
  bool Write(volume::ByteSpan bytes, std::string& error);
  // Flushes the file to disk and closes it.
  bool Flush(std::string& error);
  // The file has been renamed into place: nothing is left to remove.
  void Renamed();
  // Closes and removes the file (nothing when there is none).
  void Remove();

  const std::string& Path() const { return path_; }
  // The open file: a POSIX descriptor, or a Windows HANDLE; -1 when closed.
  std::intptr_t Native() const { return native_; }

 private:
  void Close();
  std::string path_;
  std::intptr_t native_ = -1;
  int slot_ = -1;  // where the name is registered for the signal handlers
};

// Removes the temporary files in `folder` whose process has ended and that no process holds.
void RemoveStaleTemporaries(const std::string& folder);
// The same, once a run for each folder.
void RemoveStaleTemporariesOnce(const std::string& folder);

// The name of a temporary file: `folder`/.trovik-PROCESS-NUMBER.tmp.
std::string TemporaryName(const std::string& folder, std::uint64_t process, unsigned number);
// The process number in a name of that form, or 0 when the name is not of that form.
std::uint64_t ProcessOfTemporary(const std::string& name);

}  // namespace host
