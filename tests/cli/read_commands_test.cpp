// The reading commands (info, ls, map, check, cat, block), their JSON, help and exit codes, and
// every bad input ending in one line on standard error.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/output_text.h"
#include "tests/cli/cli_run.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

// The same sample volume is stored twice, as work.dsk in DOS sector order and as work.po in block
// order, so a test can ask for equal answers from both. `folder` has to stay the first member,
// because the initializers of the three paths below use it and members are initialized in the
// order of their declaration.
struct Images {
  fixtures::TempFolder folder;
  std::string dos = folder / "work.dsk";
  std::string blocks = folder / "work.po";
  std::string large = folder / "big.vol";
  Images() {
    fixtures::WriteFile(dos, fixtures::ScatterToDosOrder(clitest::SampleVolume()));
    fixtures::WriteFile(blocks, clitest::SampleVolume());
    // One file of 1000 full blocks starts at block 6, right after the directory, and ends before
    // block 1006. That leaves 1600 - 1006 = 594 free blocks, the figure the info and ls tests
    // expect.
    fixtures::WriteFile(large, fixtures::BuildPascalVolume("BIG", {{"HUGE.DATA", 5, Bytes(512 * 1000, 3)}}, 1600));
  }
};

// The rows are compared by position 0 of find, so each expectation fixes the start of its row,
// including the column spacing. The widths depend on all rows together; changing one image's name
// or size can shift the others.
TEST(Info, GivesOrderEvidenceAndVolumeInColumnsOrJson) {
  Images images;
  const CliRun run = Cli({"info", images.dos, images.blocks, images.large});
  ASSERT_EQ(run.code, 0) << run.err;
  std::istringstream lines(run.out);
  std::string header, dos, blocks, large;
  std::getline(lines, header);
  std::getline(lines, dos);
  std::getline(lines, blocks);
  std::getline(lines, large);
  EXPECT_EQ(header.find("ORDER"), 0u);
  // The three files take 4 + 3 + 2 = 9 blocks after the 6 of boot and directory, so 280 - 15 = 265
  // are free.
  EXPECT_EQ(dos.find("dos    WORK       280      3   265  " + images.dos + "  p-System directory in DOS order"), 0u)
      << run.out;
  EXPECT_EQ(blocks.find("block  WORK       280      3   265  "), 0u) << run.out;
  EXPECT_EQ(large.find("block  BIG       1600      1   594  "), 0u) << run.out;
  // Columns line up: every row's IMAGE starts where the heading's does.
  EXPECT_EQ(dos.find(images.dos), header.find("IMAGE"));

  // The directory starts at block 2. In DOS order the first half of that block sits in sector 11
  // of track 0, and 11 * 256 = 0xB00; in block order it would be at 2 * 512 = 0x400. The evidence
  // also tells why the other order was turned down.
  const CliRun json = Cli({"info", "--json", images.dos});
  EXPECT_EQ(
      json.out,
      "{\"image\":" + cli::JsonString(images.dos) +
          ",\"format\":\"raw\",\"order\":\"dos\",\"evidence\":\"p-System directory in DOS order, volume "
          "WORK, 3 files, at offset 0xB00; not in block order (volume entry puts the end of the directory "
          "at block 0, not "
          "6 (or 10 with a "
          "duplicate))\",\"volume\":\"WORK\",\"blocks\":280,\"image_blocks\":280,\"file_count\":3,\"free_blocks\":265,"
          "\"date\":\"1986-12-15\",\"date_problem\":null,\"problems\":0,\"notes\":0}\n");
}

// Volumes of any size are read; blocks of the image past the volume's count are said to be unused.
TEST(Info, ReadsAVolumeOfAnySizeAndSaysWhatLiesPastIt) {
  fixtures::TempFolder folder;
  struct Case {
    int volumeBlocks;
    int imageBlocks;
    std::string row;
    std::string evidenceEnd;
  };
  // A volume with the one-block file uses blocks 0-6, so 494 - 7 = 487 and 2432 - 7 = 2425 blocks
  // are free. The last case has the volume of the first in a longer image: the free count stays
  // 487, as the 18 extra blocks do not belong to the volume.
  const std::vector<Case> cases = {
      {494, 494, "block  ODD        494      1   487  ", "at offset 0x400"},
      {2432, 2432, "block  ODD       2432      1  2425  ", "at offset 0x400"},
      {6, 6, "block  ODD          6      0     0  ", "at offset 0x400"},
      {494, 512, "block  ODD        494      1   487  ", "the image's blocks 494-511 lie past the volume, unused"},
  };
  for (const Case& c : cases) {
    std::vector<fixtures::VolumeFile> files;
    // With 6 blocks the directory fills the whole volume and there is no room for a file, hence 0
    // files and 0 free.
    if (c.volumeBlocks > 6) files.push_back({"ONE", 5, Bytes(512, 1)});
    Bytes image = fixtures::BuildPascalVolume("ODD", files, c.volumeBlocks);
    // The filler is not zero, so the blocks past the volume hold data and must still be reported
    // as merely unused. Where both sizes are equal this changes nothing.
    image.resize(static_cast<std::size_t>(c.imageBlocks) * 512, 0xEE);
    const std::string path = folder / "odd.vol";
    fixtures::WriteFile(path, image);
    const CliRun run = Cli({"info", path});
    EXPECT_EQ(run.code, 0) << run.err;
    // Drops the heading line; what is left is the single row with its line end.
    const std::string row = run.out.substr(run.out.find('\n') + 1);
    EXPECT_EQ(row.find(c.row), 0u) << row;
    // The evidence must close the row: the match has to begin exactly its own length, plus one for
    // the line end, before the end of the row.
    EXPECT_EQ(row.rfind(c.evidenceEnd + "\n"), row.size() - c.evidenceEnd.size() - 1) << row;
    // Odd sizes and unused blocks behind the volume are no problems to check either.
    EXPECT_EQ(Cli({"check", path}).code, 0);
  }
}

// info reads no more of a large volume than its start, yet judges it by its whole size: a file
// past the count that lies far beyond the start is still told (as a note, no damage), and a 2IMG
// is read whole.
TEST(Info, JudgesALargeVolumeByItsWholeSize) {
  fixtures::TempFolder folder;
  Bytes volume = fixtures::BuildPascalVolume(
      "FAR", {{"NEAR", 5, Bytes(512, 1)}, {"FAR", 5, Bytes(512, 2), 512, fixtures::PascalDate(86, 12, 15), 2000}},
      2432);
  // Sets the file count in the volume's own entry, the word at byte 16, from 2 to 1. The entry of
  // FAR stays in the directory but now lies past the count, so only NEAR's block is taken: 2432 -
  // 7 = 2425 free.
  fixtures::PutDirectoryWord(volume, 0, 16, 1);
  fixtures::WriteFile(folder / "far.vol", volume);
  fixtures::WriteFile(folder / "far.2mg", fixtures::TwoImgFile(volume, 1));
  for (const std::string name : {"far.vol", "far.2mg"}) {
    const CliRun run = Cli({"info", "--json", folder / name});
    EXPECT_EQ(run.code, 0) << name << run.err;
    EXPECT_NE(run.out.find("\"blocks\":2432,\"image_blocks\":2432,\"file_count\":1,\"free_blocks\":2425,"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"problems\":0,\"notes\":1}"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("damaged"), std::string::npos) << run.out;
  }
}

// A failing image does not end the run: the good one is still listed, the one without a directory
// gets an unknown row, and the missing file at the end does not lower the code from 2.
TEST(Info, ReportsEachImageAndReturnsTheWorstCode) {
  Images images;
  fixtures::WriteFile(images.folder / "stamped.dsk", fixtures::StampedImage());
  const CliRun run = Cli({"info", images.dos, images.folder / "stamped.dsk", images.folder / "missing.dsk"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.ErrLines(), 3) << run.err;
  EXPECT_NE(run.out.find("unknown  -"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("no p-System directory"), std::string::npos) << run.err;
}

// BYTES counts the used part of the last block: SCORES holds 812 bytes in two blocks, 512 + 300,
// while the other two files fill theirs, 4 * 512 = 2048 and 3 * 512 = 1536.
TEST(Ls, ListsTheDirectoryAndWithLongTheBlocksAndGaps) {
  Images images;
  const CliRun run = Cli({"ls", images.dos});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "WORK: 3 files, 280 blocks, 265 free, 1986-12-15\n"
            "NAME        KIND  BLOCKS  BYTES  DATE\n"
            "HELLO.TEXT  text       4   2048  1986-12-15\n"
            "HELLO.CODE  code       3   1536  2005-03-01\n"
            "SCORES      data       2    812\n");
  // The long form shows each range as first block and next block, the end not included: 6 to 10 is
  // four blocks, and the gap from 15 to 280 is 265. The JSON below keeps the same rule with
  // first_block and next_block.
  const CliRun longRun = Cli({"ls", "-l", images.blocks});
  EXPECT_NE(longRun.out.find("    6    10  HELLO.TEXT  text       4   2048  1986-12-15\n"), std::string::npos)
      << longRun.out;
  EXPECT_NE(longRun.out.find("   15   280  <free>               265\n"), std::string::npos) << longRun.out;

  const CliRun large = Cli({"ls", "--json", images.large});
  EXPECT_EQ(
      large.out,
      "{\"image\":" + cli::JsonString(images.large) +
          ",\"volume\":\"BIG\",\"blocks\":1600,\"file_count\":1,\"free_blocks\":594,\"date\":\"1986-12-15\",\"date_"
          "problem\":null,"
          "\"entries\":[{\"name\":\"HUGE.DATA\",\"kind\":\"data\",\"first_block\":6,\"next_block\":1006,\"blocks\":"
          "1000,\"bytes\":512000,\"last_block_bytes\":512,\"date\":\"1986-12-15\",\"date_problem\":null,\"problems\":[]"
          "}],"
          "\"past_count\":[],\"free\":[{\"first_block\":1006,"
          "\"next_block\":1600}]}\n");
}

TEST(Check, ReportsEveryProblemOnItsOwnLineAndExitsWithThree) {
  Images images;
  Bytes damaged = clitest::SampleVolume();
  // Word 0 of an entry is its first block. Moving it from 10 to 8 leaves the end at 13, so the
  // file claims 8-12 and shares 8 and 9 with HELLO.TEXT. Entry 0 is the volume itself, so files
  // count from 1.
  fixtures::PutDirectoryWord(damaged, 2, 0, 8);  // HELLO.CODE now overlaps HELLO.TEXT
  fixtures::PutDirectoryName(damaged, 3, "A=B");
  fixtures::WriteFile(images.folder / "damaged.dsk", fixtures::ScatterToDosOrder(damaged));
  const CliRun run = Cli({"check", images.dos, images.folder / "damaged.dsk"});
  EXPECT_EQ(run.code, 3) << run.err;
  // Here `/` binds tighter than `+`, so each path is joined first and the text is appended to it.
  // The clean image gets a line of its own, and the code 3 comes from the damaged one alone.
  EXPECT_EQ(run.out,
            images.dos + ": no problems found\n" + images.folder / "damaged.dsk" +
                ": entry 2 HELLO.CODE: overlap: blocks 8-12 start before the end of HELLO.TEXT (blocks 6-9)\n" +
                images.folder / "damaged.dsk" + ": entry 3 A=B: bad name holds the illegal character 0x3D\n");
  const CliRun json = Cli({"check", "--json", images.folder / "damaged.dsk"});
  EXPECT_NE(json.out.find("\"order\":\"dos\",\"problems\":[{\"entry\":2,\"name\":\"HELLO.CODE\",\"message\":\"overlap: "
                          "blocks 8-12 start before the end of HELLO.TEXT (blocks 6-9)\",\"severity\":\"problem\"}"),
            std::string::npos)
      << json.out;
  EXPECT_EQ(Cli({"check", images.blocks}).code, 0);
}

TEST(Map, DrawsOneRowOfEightBlocksPerTrack) {
  Images images;
  const CliRun run = Cli({"map", images.dos});
  ASSERT_EQ(run.code, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // 280 blocks at 8 to a row make 35 rows; one separating row and a legend line for each of the
  // three files follow, so the legend starts at index 36.
  ASSERT_EQ(rows.size(), 35u + 1 + 3);
  // Blocks 0-1 are drawn as #, the directory's 2-5 as =, and each file gets a letter in directory
  // order. HELLO.TEXT at 6-9 therefore runs over into the next row, where b covers 10-12, c covers
  // 13-14 and block 15 is free.
  EXPECT_EQ(rows[0], "T00 ##====aa");
  EXPECT_EQ(rows[1], "T01 aabbbcc.");
  EXPECT_EQ(rows[34], "T34 ........");
  EXPECT_EQ(rows[36], "a  HELLO.TEXT  blocks 6-9");
}

TEST(Cat, DecodesTextAndPassesOtherKindsThrough) {
  Images images;
  // The name is given in lower case on purpose: files are found whatever the case.
  const CliRun text = Cli({"cat", images.dos, "hello.text"});
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out, "PROGRAM HELLO;\nBEGIN\n  WRITELN('HI')\nEND.\n");
  const CliRun code = Cli({"cat", images.blocks, "HELLO.CODE"});
  // The length is passed explicitly because code holds zero bytes, at which a plain C string would
  // end. The temporary behind data() lives until the end of the full statement, long enough for
  // the copy.
  EXPECT_EQ(code.out, std::string(reinterpret_cast<const char*>(fixtures::PascalCodeFile("HELLO", 2).data()), 1536));
  const CliRun data = Cli({"cat", images.blocks, "SCORES"});
  // Only the 812 used bytes come out, not the 1024 of both blocks.
  EXPECT_EQ(data.out, std::string(812, 'Z'));
  const CliRun missing = Cli({"cat", images.blocks, "NOPE"});
  // A name that is not in the directory is an error of usage, 1, not of the image, 2.
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.ErrLines(), 1);
}

TEST(Cat, ReadsAStrayDleAsBlanksAndTellsTheOddBytesInOneLine) {
  fixtures::TempFolder folder;
  // Four blocks: a text file's first 1024 bytes are a header that is not shown, and the text
  // starts in the 1024 after it.
  Bytes text(2048, 0);
  // DLE is followed by a count of blanks plus 32, so '$' (36) gives four. It normally opens a
  // line; here it follows 'A', at offset 1024 + 1 = 1025. It and 0xC1 are the two odd bytes
  // reported, 0xC1 still passes through unchanged, and 13 becomes a line end.
  const Bytes body = {'A', 0x10, '$', 'B', 0xC1, 13};
  std::copy(body.begin(), body.end(), text.begin() + 1024);
  const std::string image = folder / "odd.po";
  fixtures::WriteFile(image, fixtures::BuildPascalVolume("ODD", {{"ODD.TEXT", 3, text}}));
  const CliRun run = Cli({"cat", image, "ODD.TEXT"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "A    B\xC1\n");
  EXPECT_EQ(run.err, "trovik-cli cat: ODD.TEXT: 2 bytes that are not plain text (first 0x10 at offset 1025)\n");
}

TEST(Block, ShowsTheBrowsersRowsOrAHexDump) {
  Images images;
  const Bytes dos = fixtures::ReadFile(images.dos);
  const CliRun run = Cli({"block", images.dos, "5-6"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::string expected;
  // The range 5-6 includes both ends, and the rows of its blocks follow each other with nothing in
  // between.
  for (int block : {5, 6}) {
    for (const std::string& line : fixtures::ExpectedBlockView(dos, block)) expected += line + "\n";
  }
  EXPECT_EQ(run.out, expected);

  // Block 2 begins at byte 2 * 512 = 0x400, and its 512 bytes make 32 rows of 16. The row ends in
  // 18 01, low byte first: 0x0118 = 280, the volume's block count.
  const CliRun hex = Cli({"block", "--hex", images.blocks, "2"});
  EXPECT_EQ(hex.out.substr(0, hex.out.find('\n')),
            "00000400  00 00 06 00 00 00 04 57  4F 52 4B 00 00 00 18 01  |.......WORK.....|");
  EXPECT_EQ(std::count(hex.out.begin(), hex.out.end(), '\n'), 32);
}

TEST(Commands, AnswerHelpAndVersion) {
  for (const std::string command : {"info", "convert", "ls", "map", "check", "cat", "get", "block"}) {
    const CliRun run = Cli({command, "--help"});
    EXPECT_EQ(run.code, 0) << command;
    EXPECT_EQ(run.out.find("Usage: trovik-cli " + command), 0u) << command;
  }
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Exit status: 0 done; 1 usage or I/O error"), std::string::npos);
  EXPECT_EQ(Cli({"--version"}).out.find("trovik-cli "), 0u);
  // Without a command nothing goes to standard output, unlike a help text that was asked for,
  // which goes there with code 0.
  const CliRun bare = Cli({});
  EXPECT_EQ(bare.code, 1);
  EXPECT_EQ(bare.out, "");
}

TEST(Commands, EndEveryBadInputInOneLineAndANonZeroCode) {
  Images images;
  const fixtures::TempFolder& f = images.folder;
  Bytes cut2img = fixtures::TwoImgFile(fixtures::ReadFile(images.dos), 0);
  // The header survives but still promises a whole disk, so the data it points to runs past the
  // end of the file.
  cut2img.resize(1000);
  fixtures::WriteFile(f / "cut.2mg", cut2img);
  fixtures::WriteFile(f / "nibbles.2mg", fixtures::TwoImgFile(Bytes(232960, 0xFF), 2));
  fixtures::WriteFile(f / "empty.dsk", {});
  // One byte less than 280 * 512 = 143360; the image of zeros next to it has the right size and
  // fails only for want of a directory.
  fixtures::WriteFile(f / "short.dsk", Bytes(143359, 0));
  fixtures::WriteFile(f / "zeros.dsk", Bytes(143360, 0));
  Bytes ambiguous = clitest::SampleVolume();
  // Copies the directory's start from 0x400, where block order has it, to 0xB00, where DOS order
  // has it. Both orders then find a directory, and the commands must refuse instead of choosing
  // one.
  std::copy(ambiguous.begin() + 4 * 256, ambiguous.begin() + 5 * 256, ambiguous.begin() + 11 * 256);
  fixtures::WriteFile(f / "ambiguous.dsk", ambiguous);
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  // Code 1 stands for wrong usage or a file that cannot be opened, 2 for a file that was read but
  // is no usable image. A new case has to end in exactly one line on standard error.
  const std::vector<Case> cases = {
      {{"frobnicate"}, 1, "unknown command 'frobnicate'"},
      {{"ls"}, 1, "no IMAGE given"},
      {{"ls", images.dos, "--wide"}, 1, "unknown option '--wide'"},
      {{"ls", f / "missing.dsk"}, 1, "missing.dsk: No such file"},
      {{"ls", f.Path().string()}, 1, "folder"},
      {{"ls", f / "empty.dsk"}, 2, "not a disk image: 0 bytes"},
      {{"map", f / "short.dsk"}, 2, "not a disk image: 143359 bytes"},
      {{"check", f / "cut.2mg"}, 2, "lies outside the file"},
      {{"info", f / "nibbles.2mg"}, 2, "nibble images are not supported"},
      {{"cat", f / "zeros.dsk", "X"}, 2, "no p-System directory"},
      {{"ls", f / "ambiguous.dsk"}, 2, "order ambiguous"},
      {{"convert", f / "ambiguous.dsk"}, 2, "order ambiguous"},
      {{"block", images.dos, "3-x"}, 1, "is not a block number"},
      {{"block", images.dos, "9-2"}, 1, "is not a block number"},
      {{"block", images.dos, "279-280"}, 1, "do not lie in 0-279"},
      {{"cat", images.dos}, 1, "give IMAGE and FILE"},
      {{"get", images.dos, "-d", f / "nowhere"}, 1, "no such folder"},
      // An option's value is never empty, for any option that takes one.
      {{"convert", images.dos, "-o", ""}, 1, "option '-o' has an empty value"},
      {{"convert", images.dos, "--output="}, 1, "option '--output=' has an empty value"},
      {{"convert", images.dos, "-d", ""}, 1, "option '-d' has an empty value"},
      {{"convert", images.dos, "--to", ""}, 1, "option '--to' has an empty value"},
      {{"convert", images.dos, "--from="}, 1, "option '--from=' has an empty value"},
      {{"get", images.dos, "NOPE", "--dir", ""}, 1, "option '--dir' has an empty value"},
      {{"new", f / "new.vol", "--name", ""}, 1, "option '--name' has an empty value"},
      {{"new", f / "new.vol", "--name", "N", "--blocks="}, 1, "option '--blocks=' has an empty value"},
      {{"new", f / "new.vol", "--name", "N", "--order", ""}, 1, "option '--order' has an empty value"},
      {{"new", f / "new.vol", "--name", "N", "--date", ""}, 1, "option '--date' has an empty value"},
      {{"put", images.blocks, images.dos, "--as", ""}, 1, "option '--as' has an empty value"},
      {{"put", images.blocks, images.dos, "--name="}, 1, "option '--name=' has an empty value"},
      {{"put", images.blocks, images.dos, "--date", ""}, 1, "option '--date' has an empty value"},
  };
  // Taken before the loop, since the put cases name this image as their target and must leave it
  // as it was.
  const Bytes before = fixtures::ReadFile(images.blocks);
  for (const Case& c : cases) {
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.code, c.code) << c.message;
    EXPECT_EQ(run.ErrLines(), 1) << c.message << ": " << run.err;
    EXPECT_EQ(run.err.rfind("trovik-cli", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The refused convert and new commands must not leave an output file behind, not even an empty
  // one.
  EXPECT_FALSE(fs::exists(f / "work.vol"));
  EXPECT_FALSE(fs::exists(f / "new.vol"));
  EXPECT_EQ(fixtures::ReadFile(images.blocks), before);
}

}  // namespace
