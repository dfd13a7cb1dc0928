// Bytes to characters for the raw block browser.
#include "conversion/block_text.h"

char BlockTextCharacter(std::uint8_t byte) {
  const int code = byte & 0x7F;
  return code >= 32 && code <= 126 ? static_cast<char>(code) : ' ';
}

std::array<std::string, BlockTextRows> BlockTextRowsOf(const TBlock& Data) {
  std::array<std::string, BlockTextRows> rows;
  for (int r = 0; r < BlockTextRows; ++r) {
    rows[r].resize(BlockTextColumns);
    for (int c = 0; c < BlockTextColumns; ++c) rows[r][c] = BlockTextCharacter(Data[r * BlockTextColumns + c]);
  }
  return rows;
}
