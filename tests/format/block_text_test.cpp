// The text of a block: which bytes show as which characters, and how rows map onto the block.
#include <gtest/gtest.h>

#include "format/block_text.h"
#include "format/disk_geometry.h"

namespace {

TEST(BlockText, BytesShowWithTheirTopBitClearedAndUnprintablesAsSpaces) {
  const std::pair<std::uint8_t, char> cases[] = {
      {0x41, 'A'}, {0xC1, 'A'}, {0x48, 'H'}, {0xC8, 'H'}, {0x20, ' '}, {0x7E, '~'}, {0xFE, '~'}, {0x00, ' '},
      {0x1F, ' '}, {0x7F, ' '}, {0x80, ' '}, {0x9F, ' '}, {0xFF, ' '}, {0xA0, ' '}, {0xA1, '!'}, {0x0D, ' '},
  };
  for (const auto& [byte, shown] : cases) EXPECT_EQ(BlockTextCharacter(byte), shown) << int(byte);
}

TEST(BlockText, RowsAreSixtyFourCharactersInByteOrder) {
  TBlock zeros{};
  for (const std::string& row : BlockTextRowsOf(zeros)) EXPECT_EQ(row, std::string(64, ' '));

  TBlock block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>('A' + i / 64);
  block[255] = 'x';  // last byte of the first sector
  block[256] = 'y';  // first byte of the second sector
  const auto rows = BlockTextRowsOf(block);
  for (int r = 0; r < 8; ++r) {
    ASSERT_EQ(rows[r].size(), 64u);
    EXPECT_EQ(rows[r].substr(1, 62), std::string(62, static_cast<char>('A' + r)));
  }
  EXPECT_EQ(rows[3].back(), 'x');
  EXPECT_EQ(rows[4].front(), 'y');
}

TEST(BlockText, RowsShowTheBrowsersCharacters) {
  std::vector<std::uint8_t> block(512, 0);
  block[0] = 'A' | 0x80;
  block[1] = 0x7F;
  block[64] = 'z';
  block[511] = '~';
  const std::array<std::string, 8> rows = BlockTextRowsOf(block);
  EXPECT_EQ(rows[0], "A" + std::string(63, ' '));
  EXPECT_EQ(rows[1], "z" + std::string(63, ' '));
  EXPECT_EQ(rows[7], std::string(63, ' ') + "~");
}

TEST(BlockText, ABlockCutShortShowsSpacesWhereItsBytesAreMissing) {
  const std::vector<std::uint8_t> start = {'A', 'B', 0xC3};
  const auto rows = BlockTextRowsOf(start);
  EXPECT_EQ(rows[0], "ABC" + std::string(61, ' '));
  for (int r = 1; r < BlockTextRows; ++r) EXPECT_EQ(rows[r], std::string(64, ' '));
}

}  // namespace
