// The record-file state machine, the name checks common to every OS, and the I/O error's messages.
#include "platform/files/record_file.h"

#include <algorithm>
#include <vector>

#include "platform/files/os_file.h"
#include "platform/files/utf8.h"
#include "platform/files/windows_names.h"

namespace platform {

namespace {

// The open variables, linked through themselves. A plain pointer set before any code runs and
// never destroyed, so that variables of static storage, such as the program's source and
// destination, may be destroyed while open in any order at exit.
constinit TRecordFile* firstOpenFile = nullptr;

bool IsUsableName(const std::string& name) {
  // A name that reads as no file at all ("", "   ", "C:") would mean standard input or output,
  // or the current folder itself.
  return name.find('\0') == std::string::npos && utf8::CountCharacters(name) <= MaxNameLength &&
         !ReadWindowsName(name).NamesNothing();
}

[[noreturn]] void Raise(int code) { throw EInOutError(code); }

void Check(int code) {
  if (code != 0) Raise(code);
}

}  // namespace

std::string IoErrorMessage(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

EInOutError::EInOutError(int code) : std::runtime_error(IoErrorMessage(code)), code_(code) {}

TRecordFile::TRecordFile() = default;

TRecordFile::~TRecordFile() {
  if (open_) {
    os::InstalledBackend().CloseFile(handle_);
    MarkClosed();
  }
}

void TRecordFile::MarkOpen(std::intptr_t handle) {
  handle_ = handle;
  offset_ = 0;
  open_ = true;
  nextOpen_ = firstOpenFile;
  firstOpenFile = this;
}

void TRecordFile::MarkClosed() {
  open_ = false;
  handle_ = -1;
  TRecordFile** link = &firstOpenFile;
  while (*link != nullptr && *link != this) link = &(*link)->nextOpen_;
  if (*link == this) *link = nextOpen_;
  nextOpen_ = nullptr;
}

void TRecordFile::CloseIfOpen() {
  if (open_) Close();
}

void TRecordFile::RequireOpen() const {
  if (!open_) Raise(CodeFileNotOpen);
}

void TRecordFile::OpenForReading(const std::string& name) {
  CloseIfOpen();
  name_ = name;
  if (!IsUsableName(name)) Raise(CodeInvalidFilename);
  os::Handle handle = -1;
  Check(os::InstalledBackend().OpenExisting(name, handle));
  MarkOpen(handle);
}

void TRecordFile::Create(const std::string& name) {
  CloseIfOpen();
  name_ = name;
  if (!IsUsableName(name)) Raise(CodeInvalidFilename);
  std::vector<os::Handle> held;
  for (const TRecordFile* file = firstOpenFile; file != nullptr; file = file->nextOpen_) held.push_back(file->handle_);
  os::Handle handle = -1;
  Check(os::InstalledBackend().CreateAlways(name, held, handle));
  MarkOpen(handle);
}

void TRecordFile::Position(std::int32_t record) {
  RequireOpen();
  const std::int64_t offset = static_cast<std::int64_t>(record) * RecordSize;
  Check(os::InstalledBackend().PositionAt(handle_, offset));
  offset_ = offset;
}

void TRecordFile::ReadRecord(void* record) {
  RequireOpen();
  int moved = 0;
  Check(os::InstalledBackend().ReadAt(handle_, offset_, record, RecordSize, moved));
  offset_ += moved;
  if (moved < RecordSize) Raise(CodeReadBeyondEnd);
}

void TRecordFile::WriteRecord(const void* record) {
  RequireOpen();
  int moved = 0;
  Check(os::InstalledBackend().WriteAt(handle_, offset_, record, RecordSize, moved));
  offset_ += moved;
  if (moved < RecordSize) Raise(CodeDiskFull);
}

void TRecordFile::Close() {
  RequireOpen();
  // The OS releases the handle even when closing reports a failure, so the variable is closed
  // either way and a second close cannot act on a handle that has been reused.
  const int code = os::InstalledBackend().CloseFile(handle_);
  MarkClosed();
  Check(code);
}

int ReadFileStart(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (!IsUsableName(name)) return CodeInvalidFilename;
  os::TFileBackend& backend = os::InstalledBackend();
  os::Handle handle = -1;
  if (const int code = backend.OpenExisting(name, handle); code != 0) return code;
  constexpr int Chunk = 64 * 1024;
  int code = 0;
  while (bytes.size() < limit) {
    const std::size_t at = bytes.size();
    const int wanted = static_cast<int>(std::min<std::size_t>(Chunk, limit - at));
    bytes.resize(at + static_cast<std::size_t>(wanted));
    int moved = 0;
    code = backend.ReadAt(handle, static_cast<std::int64_t>(at), bytes.data() + at, wanted, moved);
    bytes.resize(at + static_cast<std::size_t>(code == 0 ? moved : 0));
    if (code != 0 || moved < wanted) break;
  }
  const int closed = backend.CloseFile(handle);
  return code != 0 ? code : closed;
}

}  // namespace platform
