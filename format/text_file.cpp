// TEXT pages to lines, and bytes to the browser's characters.
#include "volume/text_file.h"

#include "conversion/block_text.h"

namespace volume {

namespace {
constexpr std::uint8_t Nul = 0x00;
constexpr std::uint8_t Dle = 0x10;
constexpr std::uint8_t Cr = 0x0D;
}  // namespace

DecodedText DecodeText(ByteSpan file) {
  DecodedText decoded;
  bool lineStart = true;
  for (std::size_t at = TextPageBytes; at < file.size(); ++at) {
    const std::uint8_t byte = file[at];
    if (byte == Nul) continue;
    if (byte == Cr) {
      decoded.text += '\n';
      lineStart = true;
      continue;
    }
    if (byte == Dle) {
      // The p-System reads a DLE as blank compression wherever it stands; the code only belongs at
      // a line start, so one elsewhere is read the same way but reported. Its count is the next
      // byte of the same page; with none there (a control byte, the page or the file ending), the
      // DLE is dropped and reported, and the next byte is read as usual.
      const bool counted = at + 1 < file.size() && (at + 1) % TextPageBytes != 0 && file[at + 1] >= 32;
      if (!lineStart || !counted) decoded.oddities.push_back({at, byte});
      if (counted) decoded.text.append(file[++at] - 32u, ' ');
      lineStart = false;
      continue;
    }
    lineStart = false;
    if (byte >= 0x80 || byte < 0x20 || byte == 0x7F) decoded.oddities.push_back({at, byte});
    decoded.text += static_cast<char>(byte);
  }
  return decoded;
}

std::array<std::string, 8> BlockTextRows(ByteSpan block) {
  std::array<std::string, 8> rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r].assign(64, ' ');
    for (std::size_t c = 0; c < 64 && r * 64 + c < block.size(); ++c)
      rows[r][c] = BlockTextCharacter(block[r * 64 + c]);
  }
  return rows;
}

}  // namespace volume
