// What the record-file layer asks of the operating system: one implementation per OS, reached
// through a backend object so that tests can wrap it. Every call returns 0 on success or the code
// of the I/O error, already mapped from the OS's failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::os {

using Handle = std::intptr_t;

// The kinds of operation, for the OS's mapping of an error number to a code.
enum class Operation { Open, Create, Position, Read, Write, Close };

// Opens an existing file for reading and writing, shared for reading and writing by others.
int OpenExisting(const std::string& name, Handle& handle);
// Creates or empties a file for reading and writing; refuses with code 5, touching nothing, when
// the name resolves to the file one of `held` holds open.
int CreateAlways(const std::string& name, std::span<const Handle> held, Handle& handle);
// Sets the place of the next read or write.
int PositionAt(Handle handle, std::int64_t offset);
// Reads or writes at the place last set; `moved` receives the count of bytes the system moved.
int ReadAt(Handle handle, std::int64_t offset, void* buffer, int size, int& moved);
int WriteAt(Handle handle, std::int64_t offset, const void* buffer, int size, int& moved);
// Releases the handle, also when it reports a failure.
int CloseFile(Handle handle);

// The code an OS error number gives for an operation, as a real failure of it would.
int CodeForOsError(Operation operation, int osError);

// The same operations as an object. Record files call the installed backend; a test may install
// one that wraps the OS's own (for instance to fail chosen operations), the product never does.
class TFileBackend {
 public:
  virtual int OpenExisting(const std::string& name, Handle& handle) = 0;
  virtual int CreateAlways(const std::string& name, std::span<const Handle> held, Handle& handle) = 0;
  virtual int PositionAt(Handle handle, std::int64_t offset) = 0;
  virtual int ReadAt(Handle handle, std::int64_t offset, void* buffer, int size, int& moved) = 0;
  virtual int WriteAt(Handle handle, std::int64_t offset, const void* buffer, int size, int& moved) = 0;
  virtual int CloseFile(Handle handle) = 0;

 protected:
  // Not virtual, so the OS's own backend has nothing to destroy and serves files closed at exit.
  ~TFileBackend() = default;
};

// The OS's own operations.
TFileBackend& SystemBackend();
// The backend record files use: the OS's own unless another was installed.
TFileBackend& InstalledBackend();
// Installs a backend; nullptr puts the OS's own back.
void InstallBackend(TFileBackend* backend);

}  // namespace platform::os
