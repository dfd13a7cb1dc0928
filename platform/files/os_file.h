// What the record-file layer asks of the operating system; one implementation per OS.
// Every call returns 0 on success or the code of the I/O error, already mapped from the OS's failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fault_injection.h"

namespace platform::os {

using Handle = std::intptr_t;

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
int CodeForOsError(fault::Operation operation, int osError);

}  // namespace platform::os
