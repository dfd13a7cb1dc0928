// A file named "-" on the command line: standard input where a file is read, standard output
// where one is written. A file that is really called "-" is reached as "./-".
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "volume/image.h"

namespace cli {

bool IsStandardStream(const std::string& path);

// Standard input for the run in progress: std::cin, unless a StandardInputScope gives another.
std::istream& StandardInput();

// Makes `in` the run's standard input while it lives (tests drive commands over a string).
class StandardInputScope {
 public:
  explicit StandardInputScope(std::istream& in);
  ~StandardInputScope();
  StandardInputScope(const StandardInputScope&) = delete;
  StandardInputScope& operator=(const StandardInputScope&) = delete;

 private:
  std::istream* previous_;
};

// The whole of a file operand: standard input for "-", else the host file; false with a reason.
bool ReadFileOperand(const std::string& path, volume::Bytes& bytes, std::string& error);

// As ReadFileOperand, but of a host file no more than `limit` bytes; `fileBytes` is its size.
bool ReadFileOperandStart(const std::string& path, std::size_t limit, volume::Bytes& bytes, std::uint64_t& fileBytes,
                          std::string& error);

// Writes `bytes` to standard output as they are; a failure of `out` is told when the run ends.
void WriteStandardOutput(volume::ByteSpan bytes, std::ostream& out);

}  // namespace cli
