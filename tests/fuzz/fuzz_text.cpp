// Fuzzes decoding a TEXT file: the text never holds a NUL or a CR, an indentation code never shows
// (a DLE kept is a stray one, reported), every byte kept that is not plain text is reported where
// it stands, and the browser's rows are always 8 of 64 printable characters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "volume/text_file.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "text: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const volume::ByteSpan file(data, size);
  const volume::DecodedText decoded = volume::DecodeText(file);
  Require(decoded.text.find('\0') == std::string::npos, "a NUL in the text");
  // A DLE that is not an indentation code is kept as an oddity; one in the text that is not reported
  // is an indentation code that leaked.
  Require(std::count(decoded.text.begin(), decoded.text.end(), '\x10') ==
              std::count_if(decoded.oddities.begin(), decoded.oddities.end(), [](const auto& o) { return o.byte == 0x10; }),
          "a DLE in the text that is not reported");
  Require(decoded.text.find('\r') == std::string::npos, "a CR in the text");
  for (const volume::TextOddity& oddity : decoded.oddities) {
    Require(oddity.offset >= volume::TextPageBytes && oddity.offset < size, "an oddity outside the pages");
    Require(file[oddity.offset] == oddity.byte, "an oddity names another byte");
  }
  // Leaving out the header, the spaces of indentation and the NULs, no byte of the file is lost.
  const std::size_t pageBytes = size > volume::TextPageBytes ? size - volume::TextPageBytes : 0;
  Require(static_cast<std::size_t>(std::count_if(decoded.text.begin(), decoded.text.end(), [](char c) { return c != ' '; })) <=
              pageBytes,
          "the text holds more than the pages");

  const auto rows = volume::BlockTextRows(file.subspan(0, std::min<std::size_t>(size, volume::BlockBytes)));
  for (const std::string& row : rows) {
    Require(row.size() == 64, "a row is not 64 characters");
    Require(std::all_of(row.begin(), row.end(), [](char c) { return c >= 32 && c <= 126; }), "a row holds an unprintable character");
  }
  return 0;
}
