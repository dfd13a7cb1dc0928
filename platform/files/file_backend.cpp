// The OS's own file operations as the backend record files use unless a test installs another.
#include "platform/files/os_file.h"

namespace platform::os {

namespace {

class TSystemBackend final : public TFileBackend {
 public:
  int OpenExisting(const std::string& name, Handle& handle) override { return os::OpenExisting(name, handle); }
  int CreateAlways(const std::string& name, std::span<const Handle> held, Handle& handle) override {
    return os::CreateAlways(name, held, handle);
  }
  int PositionAt(Handle handle, std::int64_t offset) override { return os::PositionAt(handle, offset); }
  int ReadAt(Handle handle, std::int64_t offset, void* buffer, int size, int& moved) override {
    return os::ReadAt(handle, offset, buffer, size, moved);
  }
  int WriteAt(Handle handle, std::int64_t offset, const void* buffer, int size, int& moved) override {
    return os::WriteAt(handle, offset, buffer, size, moved);
  }
  int CloseFile(Handle handle) override { return os::CloseFile(handle); }
};

// Constant-initialised, so that record files of static storage may use it before and after any
// other static object lives.
constinit TSystemBackend systemBackend;
constinit TFileBackend* installed = &systemBackend;

}  // namespace

TFileBackend& SystemBackend() { return systemBackend; }

TFileBackend& InstalledBackend() { return *installed; }

void InstallBackend(TFileBackend* backend) { installed = backend != nullptr ? backend : &systemBackend; }

}  // namespace platform::os
