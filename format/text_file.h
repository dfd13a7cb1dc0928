// Decoding a p-System TEXT file into host text, and the browser's text rows of a block.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "volume/image.h"

namespace volume {

constexpr std::size_t TextPageBytes = 1024;

// A byte of the pages that is not plain text where it stands: one kept in the text (top bit
// set, or a control character other than CR, DLE and NUL), or a DLE that is no indentation code:
// away from a line start it is still read as blanks, and with no count byte after it, dropped.
struct TextOddity {
  std::size_t offset = 0;  // in the file, header included
  std::uint8_t byte = 0;
};

struct DecodedText {
  std::string text;
  std::vector<TextOddity> oddities;
};

// Drops the 1,024-byte header and reads the pages after it: DLE then 32 + n is n spaces, CR ends a
// line (written as LF), NULs pad a page. The text never holds a NUL, a CR or a DLE.
DecodedText DecodeText(ByteSpan file);

// The browser's rows of a block: eight rows of 64 characters, each byte with its top bit cleared,
// codes 32 to 126 as themselves and any other as a space.
std::array<std::string, 8> BlockTextRows(ByteSpan block);

}  // namespace volume
