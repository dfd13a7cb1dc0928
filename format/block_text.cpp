// Bytes to characters for the raw block browser.
#include "format/block_text.h"

char BlockTextCharacter(std::uint8_t byte) {
  const int code = byte & 0x7F;
  return code >= 32 && code <= 126 ? static_cast<char>(code) : ' ';
}

std::array<std::string, BlockTextRows> BlockTextRowsOf(std::span<const std::uint8_t> Data) {
  std::array<std::string, BlockTextRows> rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r].assign(BlockTextColumns, ' ');
    for (std::size_t c = 0; c < BlockTextColumns && r * BlockTextColumns + c < Data.size(); ++c)
      rows[r][c] = BlockTextCharacter(Data[r * BlockTextColumns + c]);
  }
  return rows;
}
