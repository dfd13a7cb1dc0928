// TEXT decoding: indentation, page ends, padding, odd bytes and stray DLEs reported; and block rows.
#include <gtest/gtest.h>

#include "tests/support/disk_images.h"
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

TEST(DecodeText, ReportsBytesThatAreNotText) {
  Bytes file(2048, 0);
  // A lone LF is kept, so it breaks the line on the host too, but it is no line end of the p-System.
  const Bytes body = {'A', 0x10, 0x24, 'B', 0xC1, 0x07, 13, 0x10, 0x22, 'C', 9, 13, 'D', 10, 13};
  std::copy(body.begin(), body.end(), file.begin() + 1024);
  const volume::DecodedText decoded = volume::DecodeText(file);
  EXPECT_EQ(decoded.text, std::string("A    B\xC1\x07\n  C\t\nD\n\n"));
  ASSERT_EQ(decoded.oddities.size(), 5u);
  const std::vector<std::pair<std::size_t, int>> expected = {
      {1025, 0x10}, {1028, 0xC1}, {1029, 0x07}, {1034, 0x09}, {1037, 0x0A}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(decoded.oddities[i].offset, expected[i].first);
    EXPECT_EQ(decoded.oddities[i].byte, expected[i].second);
  }
}

TEST(DecodeText, ReadsEveryDleAsBlanksOrDropsItAndReportsTheStrayOnes) {
  struct Case {
    const char* what;
    std::size_t at;  // where the bytes go in a file of `size` zeros
    Bytes bytes;
    std::size_t size;
    std::string text;
    std::vector<std::size_t> reported;
  };
  const Case cases[] = {
      {"indentation with a count above 127", 1024, {0x10, 232, 'X', 13}, 2048, std::string(200, ' ') + "X\n", {}},
      {"a DLE inside a line", 1024, {'A', 0x10, '$', 'B', 13}, 2048, "A    B\n", {1025}},
      {"a DLE before the line end", 1024, {0x10, 13, 'X', 13}, 2048, "\nX\n", {1024}},
      {"a DLE whose count is a DLE", 1024, {0x10, 0x10, '"', 'X', 13}, 2048, "  X\n", {1024, 1025}},
      {"a DLE at the end of a page", 2047, {0x10, '"', 'X', 13}, 3072, "\"X\n", {2047}},
      {"a DLE as the last byte", 1024, {0x10}, 1025, "", {1024}},
  };
  for (const Case& c : cases) {
    Bytes file(c.size, 0);
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.at));
    const volume::DecodedText decoded = volume::DecodeText(file);
    EXPECT_EQ(decoded.text, c.text) << c.what;
    std::vector<std::size_t> reported;
    for (const volume::TextOddity& oddity : decoded.oddities) {
      EXPECT_EQ(oddity.byte, 0x10) << c.what;
      reported.push_back(oddity.offset);
    }
    EXPECT_EQ(reported, c.reported) << c.what;
  }
}

TEST(DecodeText, NeverReadsPastTheFile) {
  // Files shorter than the header (a DLE as the very last byte is in the table above).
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
