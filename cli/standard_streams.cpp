// Standard input and output standing in for a file named "-".
#include "cli/standard_streams.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "cli/host_files.h"

namespace cli {

namespace {

std::istream* currentInput = nullptr;

}  // namespace

bool IsStandardStream(const std::string& path) { return path == "-"; }

std::istream& StandardInput() { return currentInput != nullptr ? *currentInput : std::cin; }

StandardInputScope::StandardInputScope(std::istream& in) : previous_(currentInput) { currentInput = &in; }

StandardInputScope::~StandardInputScope() { currentInput = previous_; }

bool ReadFileOperand(const std::string& path, volume::Bytes& bytes, std::string& error) {
  std::uint64_t fileBytes = 0;
  return ReadFileOperandStart(path, SIZE_MAX, bytes, fileBytes, error);
}

bool ReadFileOperandStart(const std::string& path, std::size_t limit, volume::Bytes& bytes, std::uint64_t& fileBytes,
                          std::string& error) {
  if (!IsStandardStream(path)) return host::ReadFileStart(path, limit, bytes, fileBytes, error);
  // A pipe has no size to ask for and cannot be read twice: it is read whole, whatever the limit.
  std::istream& in = StandardInput();
  bytes.clear();
  char chunk[65536];
  // A failed read leaves its reason in errno (a folder given as standard input: EISDIR).
  errno = 0;
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > host::LargestImage) {
      error =
          "standard input is too large for a disk image (more than " + std::to_string(host::LargestImage) + " bytes)";
      return false;
    }
  }
  if (in.bad()) {
    const int reason = errno;
    error = "cannot read standard input" + (reason != 0 ? ": " + std::string(std::strerror(reason)) : "");
    return false;
  }
  fileBytes = bytes.size();
  return true;
}

void WriteStandardOutput(volume::ByteSpan bytes, std::ostream& out) {
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace cli
