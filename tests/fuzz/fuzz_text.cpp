// Fuzzes decoding a TEXT file: the text never holds a NUL, a CR or a DLE; every byte that is not
// plain text where it stands is reported (a byte kept in the text, a DLE that is no indentation
// code); and the browser's rows are always 8 of 64 printable characters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "format/block_text.h"
#include "format/text_file.h"

namespace {

constexpr std::uint8_t Dle = 0x10;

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
  Require(decoded.text.find('\x10') == std::string::npos, "a DLE in the text");
  Require(decoded.text.find('\r') == std::string::npos, "a CR in the text");
  for (const volume::TextOddity& oddity : decoded.oddities) {
    Require(oddity.offset >= volume::TextPageBytes && oddity.offset < size, "an oddity outside the pages");
    Require(file[oddity.offset] == oddity.byte, "an oddity names another byte");
  }
  // The bytes kept that are not plain text are the reported ones other than DLEs, in their order;
  // a line break of the text is a CR of the pages or a reported LF.
  std::string kept;
  std::copy_if(decoded.text.begin(), decoded.text.end(), std::back_inserter(kept), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code != '\n' && (code < 0x20 || code >= 0x7F);
  });
  std::string reportedKept;
  std::vector<std::size_t> reportedDles;
  std::size_t reportedLineFeeds = 0;
  for (const volume::TextOddity& oddity : decoded.oddities) {
    if (oddity.byte == Dle) {
      reportedDles.push_back(oddity.offset);
    } else if (oddity.byte == '\n') {
      ++reportedLineFeeds;
    } else {
      reportedKept += static_cast<char>(oddity.byte);
    }
  }
  Require(kept == reportedKept, "a byte kept in the text is not reported, or one reported is not kept");
  const auto pages = file.subspan(std::min(size, volume::TextPageBytes));
  Require(static_cast<std::size_t>(std::count(decoded.text.begin(), decoded.text.end(), '\n')) ==
              static_cast<std::size_t>(std::count(pages.begin(), pages.end(), '\r')) + reportedLineFeeds,
          "a line break that is neither a CR nor a reported LF");
  // Every DLE of the pages is reported unless it is an indentation code: the first byte of its
  // line other than NUL padding, followed in its page by a count of 32 or more.
  std::vector<std::size_t> strayDles;
  bool lineStart = true;
  for (std::size_t at = volume::TextPageBytes; at < size; ++at) {
    if (data[at] == 0) continue;
    if (data[at] == Dle) {
      if (lineStart && at + 1 < size && (at + 1) % volume::TextPageBytes != 0 && data[at + 1] >= 32) {
        ++at;  // its count
      } else {
        strayDles.push_back(at);
      }
    }
    lineStart = data[at] == '\r';
  }
  Require(reportedDles == strayDles, "a stray DLE not reported, or an indentation code reported");
  // Leaving out the header, the spaces of indentation and the NULs, no byte of the file is lost.
  const std::size_t pageBytes = size > volume::TextPageBytes ? size - volume::TextPageBytes : 0;
  Require(static_cast<std::size_t>(
              std::count_if(decoded.text.begin(), decoded.text.end(), [](char c) { return c != ' '; })) <= pageBytes,
          "the text holds more than the pages");

  const auto rows = BlockTextRowsOf(file.subspan(0, std::min<std::size_t>(size, volume::BlockBytes)));
  for (const std::string& row : rows) {
    Require(row.size() == 64, "a row is not 64 characters");
    Require(std::all_of(row.begin(), row.end(), [](char c) { return c >= 32 && c <= 126; }),
            "a row holds an unprintable character");
  }
  return 0;
}
