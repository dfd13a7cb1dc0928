// The failing backend: each operation is counted and either failed here or passed to the OS's own.
#include "tests/support/faulty_files.h"

#include "platform/files/os_file.h"
#include "platform/files/record_file.h"

namespace fixtures::fault {

namespace {

using platform::os::Handle;
using platform::os::TFileBackend;
using OsOperation = platform::os::Operation;

Operation KindOf(OsOperation operation) {
  switch (operation) {
    case OsOperation::Open: return Operation::Open;
    case OsOperation::Create: return Operation::Create;
    case OsOperation::Position: return Operation::Position;
    case OsOperation::Read: return Operation::Read;
    case OsOperation::Write: return Operation::Write;
    case OsOperation::Close: return Operation::Close;
  }
  return Operation::Any;
}

class TFaultyBackend final : public TFileBackend {
 public:
  void Arm(const Fault& armed) {
    fault = armed;
    fired = false;
    seen = 0;
  }

  int OpenExisting(const std::string& name, Handle& handle) override {
    if (const int code = Injected(OsOperation::Open)) return code;
    return real().OpenExisting(name, handle);
  }
  int CreateAlways(const std::string& name, std::span<const Handle> held, Handle& handle) override {
    if (const int code = Injected(OsOperation::Create)) return code;
    return real().CreateAlways(name, held, handle);
  }
  int PositionAt(Handle handle, std::int64_t offset) override {
    if (const int code = Injected(OsOperation::Position)) return code;
    return real().PositionAt(handle, offset);
  }
  int ReadAt(Handle handle, std::int64_t offset, void* buffer, int size, int& moved) override {
    if (const int code = Injected(OsOperation::Read)) return code;
    return real().ReadAt(handle, offset, buffer, size, moved);
  }
  int WriteAt(Handle handle, std::int64_t offset, const void* buffer, int size, int& moved) override {
    if (const int code = Injected(OsOperation::Write)) return code;
    return real().WriteAt(handle, offset, buffer, size, moved);
  }
  // The OS releases the handle even when closing fails, so a failed close still closes.
  int CloseFile(Handle handle) override {
    const int injected = Injected(OsOperation::Close);
    const int code = real().CloseFile(handle);
    return injected != 0 ? injected : code;
  }

  Fault fault;
  bool fired = false;
  int seen = 0;

 private:
  static TFileBackend& real() { return platform::os::SystemBackend(); }

  // The code the operation fails with, or 0 when it goes through.
  int Injected(OsOperation operation) {
    if (fault.kind != Operation::Any && fault.kind != KindOf(operation)) return 0;
    ++seen;
    if (fault.nth != 0 && seen != fault.nth) return 0;
    fired = true;
    if (fault.shortCount >= 0 && operation == OsOperation::Read) return platform::CodeReadBeyondEnd;
    if (fault.shortCount >= 0 && operation == OsOperation::Write) return platform::CodeDiskFull;
    return platform::os::CodeForOsError(operation, fault.osError);
  }
};

TFaultyBackend faulty;

}  // namespace

void Arm(const Fault& fault) {
  faulty.Arm(fault);
  platform::os::InstallBackend(&faulty);
}

void Disarm() { platform::os::InstallBackend(nullptr); }

bool Fired() { return faulty.fired; }

}  // namespace fixtures::fault
