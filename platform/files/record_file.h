// Record files of 256-byte records over the OS file API, and the I/O error every failed operation raises.
// A file variable is closed or open; the six operations and their error codes behave the same on every OS.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

constexpr int RecordSize = 256;

// Codes 100, 101 and 103 belong to the record-file operations themselves. Every other code is a
// Windows system error code, 2 to 5 among them; on POSIX the code of the same condition.
constexpr int CodeFileNotFound = 2;
constexpr int CodeInvalidFilename = 3;
constexpr int CodeTooManyOpenFiles = 4;
constexpr int CodeAccessDenied = 5;
constexpr int CodeReadBeyondEnd = 100;
constexpr int CodeDiskFull = 101;
constexpr int CodeFileNotOpen = 103;

// Longest name a file variable binds, in characters.
constexpr std::size_t MaxNameLength = 259;

// The message the I/O error carries for a code: the fixed table, else "I/O error N".
std::string IoErrorMessage(int code);

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// A file of 256-byte records. Every operation either succeeds or throws EInOutError.
// Opening or creating a variable that is open first closes the file it holds.
// Creating never empties a file that another open record file holds (the source under another
// name): that is refused with code 5 before anything is touched.
class TRecordFile {
 public:
  TRecordFile();
  ~TRecordFile();
  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;

  // Opens an existing file for reading and writing, closing first whatever the variable held open;
  // a missing file is not created.
  void OpenForReading(const std::string& name);
  // Creates the file anew for reading and writing; an existing file of that name is emptied.
  void Create(const std::string& name);
  // Moves to record `record`; a place beyond the end of the file is accepted.
  void Position(std::int32_t record);
  // Reads exactly one record at the current place (code 100 when fewer bytes are there).
  void ReadRecord(void* record);
  // Writes one record at the current place (code 101 when the system takes fewer bytes).
  void WriteRecord(const void* record);
  void Close();

  bool IsOpen() const { return open_; }
  const std::string& Name() const { return name_; }

 private:
  void CloseIfOpen();
  void RequireOpen() const;
  void MarkOpen(std::intptr_t handle);
  void MarkClosed();

  bool open_ = false;
  TRecordFile* nextOpen_ = nullptr;  // the next open variable, so that Create can refuse to empty one
  std::string name_;
  std::intptr_t handle_ = -1;
  std::int64_t offset_ = 0;
};

// Reads the file `name`, taken as the record files take names and opened as OpenForReading opens
// it, from its start: at most `limit` bytes, fewer when the file ends first. Holds no file
// variable, so it closes nothing a variable holds open. Returns 0, or the code the I/O error of
// the failed operation would carry.
int ReadFileStart(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& bytes);

}  // namespace platform
