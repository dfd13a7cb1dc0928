// TEXT files both ways: decoding with indentation, page ends, padding, odd bytes and stray DLEs
// reported; encoding as the Editor packs pages, read back as the same text; what cannot be stored.
#include <gtest/gtest.h>

#include "format/text_file.h"
#include "tests/support/disk_images.h"

namespace {

using fixtures::Bytes;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every page after the header: lines never cross it and at least its last byte is NUL.
void ExpectWellFormedPages(const Bytes& file) {
  ASSERT_EQ(file.size() % 1024, 0u);
  ASSERT_GE(file.size(), 2048u);
  EXPECT_TRUE(std::all_of(file.begin(), file.begin() + 1024, [](std::uint8_t b) { return b == 0; }));
  for (std::size_t page = 1024; page < file.size(); page += 1024) {
    EXPECT_EQ(file[page + 1023], 0) << "page at " << page;
    std::size_t end = page + 1024;
    while (end > page && file[end - 1] == 0) --end;
    if (end > page) {
      EXPECT_EQ(file[end - 1], 0x0D) << "a line crosses the page at " << page;
    }
  }
}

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

TEST(EncodeText, ReadsBackAsTheSameText) {
  const std::string fullLine(1022, 'F');  // with its CR, exactly the room of a page
  const std::vector<std::string> cases = {
      "",
      "\n\n\n",
      "PROGRAM HELLO;\nBEGIN\n  WRITELN('HI')\nEND.\n",
      "no newline at the end",
      "crlf\r\nline\r\n",
      "lone\rcarriage\rreturns\r",
      "no indent\n" + std::string(200, ' ') + "indented by 200\n",
      std::string(223, ' ') + "x\n" + std::string(300, ' ') + "beyond one indent code\n",
      "   \n",
      fullLine + "\nNEXT PAGE\n",
      std::string(500, 'a') + "\n" + std::string(521, 'b') + "\n" + "c\n",
      "tab\there and \xC3\xA9 kept\n",
  };
  for (const std::string& text : cases) {
    const volume::EncodedText encoded = volume::EncodeText(Of(text));
    ASSERT_EQ(encoded.error, "") << text.substr(0, 40);
    ExpectWellFormedPages(encoded.bytes);
    EXPECT_EQ(volume::DecodeText(encoded.bytes).text, volume::NormalizedText(Of(text))) << text.substr(0, 40);
  }
}

TEST(EncodeText, PacksPagesAsTheEditorDoes) {
  // The tests' own encoder, written from the layout: short lines give the same bytes.
  EXPECT_EQ(volume::EncodeText(Of("BEGIN\n  X := 1\n\nEND.\n")).bytes,
            fixtures::PascalTextFile({"BEGIN", "  X := 1", "", "END."}));
  EXPECT_EQ(volume::EncodeText({}).bytes, Bytes(2048, 0));

  const std::string fullLine(1022, 'F');
  const Bytes exact = volume::EncodeText(Of(fullLine + "\nNEXT\n")).bytes;
  ASSERT_EQ(exact.size(), 3072u);
  EXPECT_EQ(exact[1024 + 1022], 0x0D);
  EXPECT_EQ(exact[2048], 'N');

  const Bytes indented = volume::EncodeText(Of(std::string(200, ' ') + "X\n")).bytes;
  EXPECT_EQ(Bytes(indented.begin() + 1024, indented.begin() + 1028), (Bytes{0x10, 232, 'X', 0x0D}));
}

TEST(EncodeText, RefusesWhatAPageCannotHoldWithTheLineNumber) {
  EXPECT_EQ(volume::EncodeText(Of("one\ntwo\n" + std::string(1023, 'L') + "\n")).error,
            "line 3 is longer than a page (1024 bytes stored, at most 1023)");
  EXPECT_EQ(volume::EncodeText(Of(std::string(1022, 'L'))).error, "");
  EXPECT_NE(volume::EncodeText(Of(std::string("a\nb\x10\n"))).error.find("line 2"), std::string::npos);
  EXPECT_NE(volume::EncodeText(Of(std::string("a\0b", 3))).error.find("line 1"), std::string::npos);
}

}  // namespace
