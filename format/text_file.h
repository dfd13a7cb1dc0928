// p-System TEXT files and host text, both ways: a 1,024-byte header page, then 1,024-byte pages of
// lines ended by CR that never cross a page, NULs padding each page, and DLE then 32 + n at a line
// start for n leading spaces.
#pragma once

#include <string>
#include <vector>

#include "format/bytes.h"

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

// Drops the header and reads the pages after it: DLE then 32 + n is n spaces, CR ends a line
// (written as LF), NULs pad a page. The text never holds a NUL, a CR or a DLE.
DecodedText DecodeText(ByteSpan file);

// Host text as a TEXT file: a header page of zeros, then pages of lines that never cross a page
// and leave at least one NUL at its end; leading spaces as DLE and 32 + n; LF, CRLF and a lone CR
// end a line, written as CR. `error` names the first line that cannot be stored.
struct EncodedText {
  Bytes bytes;
  std::string error;
};
EncodedText EncodeText(ByteSpan hostText);
// The lines of host text as DecodeText gives them back: every line ended by LF.
std::string NormalizedText(ByteSpan hostText);
// Printable ASCII lines (tabs and form feeds allowed) and nothing else.
bool LooksLikeText(ByteSpan bytes);

}  // namespace volume
