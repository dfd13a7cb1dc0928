// TEXT decoding: indentation, page ends, padding, odd bytes kept and reported; and block rows.
#include <gtest/gtest.h>

#include "disk_images.h"
#include "volume/text_file.h"

namespace {

using fixtures::Bytes;

TEST(DecodeText, TurnsPagesOfLinesIntoHostText) {
  const Bytes file = fixtures::PascalTextFile({"PROGRAM P;", "BEGIN", "    WRITELN('HI')", "", "END."});
  const volume::DecodedText decoded = volume::DecodeText(file);
  EXPECT_EQ(decoded.text, "PROGRAM P;\nBEGIN\n    WRITELN('HI')\n\nEND.\n");
  EXPECT_TRUE(decoded.oddities.empty());
}

TEST(DecodeText, EndsALineExactlyAtThePageEndAndSkipsThePadding) {
  // 1,023 characters and the CR fill the first page; the next line starts the second page.
  const std::string full(1023, 'X');
  const Bytes file = fixtures::PascalTextFile({full, "  NEXT", "LAST"});
  ASSERT_EQ(file.size(), 3 * 1024u);
  EXPECT_EQ(file[2047], 13);
  EXPECT_EQ(volume::DecodeText(file).text, full + "\n  NEXT\nLAST\n");

  // A line that does not fit moves to the next page, leaving NUL padding behind.
  const Bytes padded = fixtures::PascalTextFile({std::string(1000, 'A'), std::string(30, 'B')});
  EXPECT_EQ(padded[1024 + 1001], 0);
  EXPECT_EQ(volume::DecodeText(padded).text, std::string(1000, 'A') + "\n" + std::string(30, 'B') + "\n");
}

TEST(DecodeText, KeepsAndReportsBytesThatAreNotText) {
  Bytes file(2048, 0);
  const Bytes body = {'A', 0x10, 0x24, 'B', 0xC1, 0x07, 13, 0x10, 0x22, 'C', 9, 13};
  std::copy(body.begin(), body.end(), file.begin() + 1024);
  const volume::DecodedText decoded = volume::DecodeText(file);
  EXPECT_EQ(decoded.text, std::string("A\x10$B\xC1\x07\n  C\t\n"));
  ASSERT_EQ(decoded.oddities.size(), 4u);
  const std::vector<std::pair<std::size_t, int>> expected = {{1025, 0x10}, {1028, 0xC1}, {1029, 0x07}, {1034, 0x09}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(decoded.oddities[i].offset, expected[i].first);
    EXPECT_EQ(decoded.oddities[i].byte, expected[i].second);
  }
}

TEST(DecodeText, NeverReadsPastTheFile) {
  // A DLE as the very last byte, and files shorter than the header.
  Bytes file(1025, 0);
  file[1024] = 0x10;
  EXPECT_EQ(volume::DecodeText(file).oddities.size(), 1u);
  EXPECT_EQ(volume::DecodeText(Bytes(100, 'A')).text, "");
  EXPECT_EQ(volume::DecodeText(Bytes{}).text, "");
}

TEST(BlockTextRows, ShowsTheBrowsersCharacters) {
  Bytes block(512, 0);
  block[0] = 'A' | 0x80;
  block[1] = 0x7F;
  block[64] = 'z';
  block[511] = '~';
  const std::array<std::string, 8> rows = volume::BlockTextRows(block);
  EXPECT_EQ(rows[0], "A" + std::string(63, ' '));
  EXPECT_EQ(rows[1], "z" + std::string(63, ' '));
  EXPECT_EQ(rows[7], std::string(63, ' ') + "~");
}

}  // namespace
