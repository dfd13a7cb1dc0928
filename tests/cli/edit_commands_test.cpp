// new, put, rm, rename, crunch through the command line: round trips with get, both orders and
// sizes, full volumes and directories, and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "format/text_file.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/injected_steps.h"
#include "volume/volume_writer.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using clitest::TemporaryFiles;
using fixtures::Bytes;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Fills a buffer with a repeatable pattern. The shift drops three bits, so near seeds differ only
// in some bytes: seed 1 starts 0, 16, 32 and seed 2 starts 0, 16, 33. Each 512-byte block is the
// one before plus 192 modulo 256, so neighbouring blocks differ, but the pattern repeats after
// four blocks.
Bytes Binary(std::size_t length, int seed) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 131 + static_cast<std::size_t>(seed)) >> 3);
  return bytes;
}

// The block-order volume inside a 140 KB image of either order: a block-order image holds the
// end of the directory (6) at 0x402, where a DOS-order one holds a byte of block 5.
Bytes VolumeOf(const Bytes& image) {
  // Offset 0x402 is byte 2 of block 2 (2 * 512 = 1024). An image of any other size is returned as
  // it is, so a DOS-order image is recognised at 140 KB only.
  if (image.size() != fixtures::ImageSize || image[0x402] == 6) return image;
  Bytes volume(image.size());
  // The 280 blocks are 35 tracks of 8 blocks, and a track holds 16 sectors of 256 bytes. A block
  // is therefore two sectors, which need not be neighbours in the image.
  for (int block = 0; block < 280; ++block) {
    const int track = block / 8;
    const int halves[2] = {fixtures::FirstHalfSector[block % 8], fixtures::SecondHalfSector[block % 8]};
    for (int half = 0; half < 2; ++half) {
      // For example, block 10 is on track 1 with index 2, so its first half is read from sector 16
      // + FirstHalfSector[2] and written at byte 5120, its second half at 5376.
      std::copy_n(image.begin() + (track * 16 + halves[half]) * 256, 256, volume.begin() + block * 512 + half * 256);
    }
  }
  return volume;
}

TEST(New, MakesAVolumeThatChecksCleanInEveryOrderAndSize) {
  fixtures::TempFolder folder;
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::size_t size;
    std::string order;
  };
  // With no --order, the suffix and size decide: b.dsk at 280 blocks becomes DOS order, while
  // g.dsk with 6 blocks stays in block order. An explicit --order overrides the suffix, as for
  // d.dsk. Sizes 6 and 32767 are the ends of the accepted range. At 6 blocks the directory takes
  // the volume up to its end and leaves no block for files.
  const std::vector<Case> cases = {
      {"a.vol", {}, 143360, "block"},
      {"b.dsk", {}, 143360, "dos"},
      {"c.img", {"--order", "dos"}, 143360, "dos"},
      {"d.dsk", {"--order", "block"}, 143360, "block"},
      {"e.vol", {"--blocks", "1600"}, 819200, "block"},
      {"g.dsk", {"--blocks", "6"}, 6 * 512, "block"},
      {"h.vol", {"--blocks", "494"}, 494 * 512, "block"},
      {"i.vol", {"--blocks", "32767"}, 32767 * 512, "block"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"new", folder / c.name, "--name", "work", "--date", "2026-12-16"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliRun made = Cli(arguments);
    ASSERT_EQ(made.code, 0) << c.name << made.err;
    EXPECT_EQ(fs::file_size(folder / c.name), c.size);
    const CliRun check = Cli({"check", folder / c.name});
    EXPECT_EQ(check.code, 0) << c.name << check.out << check.err;
    // The order is read back from the image by a separate command. For d.dsk it must say block
    // although new would pick DOS order for that name. The volume name was given in lower case and
    // must be stored in capitals.
    const CliRun info = Cli({"info", "--json", folder / c.name});
    EXPECT_NE(info.out.find("\"order\":\"" + c.order + "\""), std::string::npos) << c.name << info.out;
    EXPECT_NE(info.out.find("\"volume\":\"WORK\""), std::string::npos);
    EXPECT_NE(info.out.find("\"date\":\"2026-12-16\""), std::string::npos);
  }
  // Kept to show after the refusals that the existing a.vol was not touched by the attempt to make
  // it again.
  const Bytes first = fixtures::ReadFile(folder / "a.vol");
  struct Refusal {
    std::vector<std::string> arguments;
    int code;
  };
  // Only the existing file exits with 4, since --force would let that through; the others are
  // usage errors and exit with 1. Sizes 5 and 32768 lie just outside the accepted range, 1e3 must
  // not be read as a number, and 2040 is the first year past the last one a date can hold.
  const std::vector<Refusal> refusals = {
      {{"new", folder / "a.vol", "--name", "OTHER"}, 4},
      {{"new", folder / "f.vol", "--name", "WORK", "--blocks", "1600", "--order", "dos"}, 1},
      {{"new", folder / "f.vol", "--name", "EIGHTCHR"}, 1},
      {{"new", folder / "f.vol", "--name", "WORK", "--blocks", "5"}, 1},
      {{"new", folder / "f.vol", "--name", "WORK", "--blocks", "32768"}, 1},
      {{"new", folder / "f.vol", "--name", "WORK", "--blocks", "1e3"}, 1},
      {{"new", folder / "f.vol", "--name", "WORK", "--date", "2040-01-01"}, 1},
      {{"new", folder / "f.vol"}, 1},
  };
  for (const Refusal& r : refusals) {
    const CliRun run = Cli(r.arguments);
    EXPECT_EQ(run.code, r.code) << r.arguments.back() << run.err;
    EXPECT_EQ(run.ErrLines(), 1) << run.err;
  }
  EXPECT_EQ(fixtures::ReadFile(folder / "a.vol"), first);
  // All the bad requests share the name f.vol, so this one check covers them together.
  EXPECT_FALSE(fs::exists(folder / "f.vol"));
  EXPECT_EQ(Cli({"new", folder / "a.vol", "--name", "OTHER", "--force"}).code, 0);
}

// "-" is standard output, as for convert -o -: the volume goes there, byte for byte the one a file
// would hold, and nothing else; no file named "-" is made.
TEST(New, WritesTheVolumeToStandardOutputForADash) {
  fixtures::TempFolder folder;
  const fs::path saved = fs::current_path();
  // A file made by mistake under the name "-" would land in the working directory, so the test
  // moves into its own folder to see it.
  fs::current_path(folder.Path());
  const CliRun block = Cli({"new", "-", "--name", "work", "--date", "2026-12-16"});
  const CliRun dos = Cli({"new", "-", "--name", "work", "--date", "2026-12-16", "--order", "dos"});
  // Looked at now but judged only after the old directory is restored. A fatal assertion in
  // between would return early and leave later tests running in a folder that is being removed.
  const bool dashMade = fs::exists(folder / "-");
  fs::current_path(saved);
  EXPECT_FALSE(dashMade);
  // The files are made with the same name and date as the streamed volumes, as either one would
  // change the bytes. The .dsk suffix gives DOS order here, matching the explicit --order dos
  // above.
  ASSERT_EQ(Cli({"new", folder / "a.vol", "--name", "work", "--date", "2026-12-16"}).code, 0);
  ASSERT_EQ(Cli({"new", folder / "a.dsk", "--name", "work", "--date", "2026-12-16"}).code, 0);
  for (const auto& [run, file] : {std::pair{block, folder / "a.vol"}, std::pair{dos, folder / "a.dsk"}}) {
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Compared inside EXPECT_TRUE so that a failure reports a byte count instead of printing two
    // whole volumes.
    EXPECT_TRUE(Of(run.out) == fixtures::ReadFile(file)) << file << ": " << run.out.size() << " bytes written";
  }
}

// Each host file goes on and comes back out through get: text as the same lines, the rest as the
// same bytes, in both orders.
TEST(Put, RoundTripsThroughGet) {
  struct Case {
    std::string hostName;
    Bytes contents;
    std::string expectedBack;  // the name get gives it
  };
  const std::string fullPageLine(1022, 'P');  // with its CR, exactly a page
  // Sizes cover the edges of a block: 5000 bytes end inside the tenth block, 1024 fill two
  // exactly, and one file is a single byte. For the names, PROGRAM.PAS.TEXT would be 16
  // characters, so .PAS gives way, while LIST.PAS.TEXT has 13 and keeps it. README.TXT.TEXT would
  // just fit at 15, yet .txt is replaced all the same.
  const std::vector<Case> cases = {
      {"hello.text", Of("PROGRAM HELLO;\nBEGIN\n  WRITELN('HI')\nEND.\n"), "HELLO.TEXT.txt"},
      {"page.text", Of("FIRST\n" + fullPageLine + "\n" + fullPageLine + "\nLAST\n"), "PAGE.TEXT.txt"},
      {"empty.text", {}, "EMPTY.TEXT.txt"},
      {"blank.text", Of("\n\n\n\n"), "BLANK.TEXT.txt"},
      {"indent.text", Of("NONE\n" + std::string(200, ' ') + "DEEP\n" + std::string(200, ' ') + "\n"),
       "INDENT.TEXT.txt"},
      // A text's name gets .TEXT, in place of the host's suffix where it would pass 15 characters.
      {"program.pas", Of("BEGIN\r\n  X := 1\r\nEND.\r\n"), "PROGRAM.TEXT.txt"},
      {"list.pas", Of("ONE\n"), "LIST.PAS.TEXT.txt"},
      {"readme.txt", Of("RÉSUMÉ\n"), "README.TEXT.txt"},
      {"picture.bin", Binary(5000, 1), "PICTURE.BIN"},
      {"one.data", Bytes{0}, "ONE.DATA"},
      {"block.code", Binary(1024, 2), "BLOCK.CODE"},
  };
  for (const char* order : {"block", "dos"}) {
    fixtures::TempFolder folder;
    fs::create_directory(folder.Path() / "in");
    fs::create_directory(folder.Path() / "out");
    // The order is always passed, so the .img suffix has no say in it, and the same name serves
    // both passes.
    ASSERT_EQ(Cli({"new", folder / "work.img", "--name", "WORK", "--order", order}).code, 0);
    std::vector<std::string> arguments = {"put", folder / "work.img"};
    for (const Case& c : cases) {
      fixtures::WriteFile(folder / ("in/" + c.hostName), c.contents);
      arguments.push_back(folder / ("in/" + c.hostName));
    }
    const CliRun put = Cli(arguments);
    ASSERT_EQ(put.code, 0) << put.err;
    EXPECT_EQ(Cli({"check", folder / "work.img"}).code, 0);
    // Put rewrites the image, and it must do so in the order it found.
    EXPECT_NE(Cli({"info", "--json", folder / "work.img"}).out.find(std::string("\"order\":\"") + order + "\""),
              std::string::npos);
    const CliRun get = Cli({"get", folder / "work.img", "-d", folder / "out"});
    ASSERT_EQ(get.code, 0) << get.err;
    for (const Case& c : cases) {
      const Bytes back = fixtures::ReadFile(folder / ("out/" + c.expectedBack));
      // Text need not come back byte for byte: program.pas goes in with CR LF line ends, for
      // instance. What get writes is therefore compared with the normalized form of the input, and
      // other files with their exact bytes.
      if (c.expectedBack.ends_with(".txt")) {
        EXPECT_EQ(Text(back), volume::NormalizedText(c.contents)) << c.hostName << " " << order;
      } else {
        EXPECT_EQ(back, c.contents) << c.hostName << " " << order;
      }
    }
    // The text get writes goes back on under its volume name, as the same file.
    const CliRun again = Cli({"put", folder / "work.img", folder / "out/HELLO.TEXT.txt", "--force"});
    // The first put already left HELLO.TEXT on the volume, so --force is needed for the second to
    // be accepted.
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_NE(again.out.find("-> HELLO.TEXT (text"), std::string::npos) << again.out;
    // If put kept the .txt that get had added, the file would appear a second time under this
    // longer name.
    EXPECT_EQ(Cli({"ls", folder / "work.img"}).out.find("HELLO.TEXT.TXT"), std::string::npos);
  }
}

// Reads the result with the fixtures' own directory parser instead of the program's commands. A
// mistake shared by put and get would cancel out in a round trip but shows up here.
TEST(Put, ListsAlikeUnderAnIndependentReader) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "work.dsk", "--name", "WORK"}).code, 0);
  fixtures::WriteFile(folder / "notes", Of("ONE\n  TWO\n"));
  fixtures::WriteFile(folder / "prog.code", Binary(1100, 3));
  fixtures::WriteFile(folder / "raw", Binary(700, 4));
  // Each file has its own put because --date holds for the whole command. The three dates test the
  // stored two-digit year: 86 stands for 1986, while 39 and 0 stand for 2039 and 2000.
  ASSERT_EQ(Cli({"put", folder / "work.dsk", folder / "notes", "--date", "1986-12-15"}).code, 0);
  ASSERT_EQ(Cli({"put", folder / "work.dsk", folder / "prog.code", "--date", "2039-12-31"}).code, 0);
  ASSERT_EQ(
      Cli({"put", folder / "work.dsk", folder / "raw", "--as", "untyped", "--name", "x.y", "--date", "2000-02-29"})
          .code,
      0);

  std::string volumeName;
  // The image is a .dsk and so in DOS order, while the parser wants blocks in sequence, hence the
  // detour through VolumeOf.
  const std::vector<fixtures::VolumeFile> files =
      fixtures::ReadPascalDirectory(VolumeOf(fixtures::ReadFile(folder / "work.dsk")), volumeName);
  EXPECT_EQ(volumeName, "WORK");
  struct Expected {
    std::string name;
    int kind;
    std::size_t bytes;
    int date;
  };
  // The kinds are 3 for text, 2 for code and 0 for untyped. The ten characters of notes take 2048
  // bytes, since a text file is stored as a header page followed by whole pages of 1024 bytes.
  const std::vector<Expected> expected = {
      {"NOTES.TEXT", 3, 2048, fixtures::PascalDate(86, 12, 15)},
      {"PROG.CODE", 2, 1100, fixtures::PascalDate(39, 12, 31)},
      {"X.Y", 0, 700, fixtures::PascalDate(0, 2, 29)},
  };
  ASSERT_EQ(files.size(), expected.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].name, expected[i].name);
    EXPECT_EQ(files[i].kind, expected[i].kind) << files[i].name;
    // The contents come as whole blocks, and lastBlockBytes tells how much of the last one counts.
    // PROG.CODE has 3 blocks with 76 bytes used in the last: 1536 - 512 + 76 = 1100.
    EXPECT_EQ(files[i].contents.size() - 512 + static_cast<std::size_t>(files[i].lastBlockBytes), expected[i].bytes)
        << files[i].name;
    EXPECT_EQ(files[i].date, expected[i].date) << files[i].name;
  }
  // Only the first 1100 bytes belong to the file; the rest of its third block is padding that the
  // test leaves open.
  EXPECT_EQ(Bytes(files[1].contents.begin(), files[1].contents.begin() + 1100), Binary(1100, 3));
}

TEST(Put, RefusesWhatCannotGoOnAndKeepsTheImage) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "work.vol", "--name", "WORK"}).code, 0);
  // Files start at block 6, so 270 blocks fill 6 to 275 and leave just 276 to 279 free. The
  // five-block file below is then one block too large.
  fixtures::WriteFile(folder / "big", Binary(270 * 512, 5));
  ASSERT_EQ(Cli({"put", folder / "work.vol", folder / "big"}).code, 0);
  const Bytes before = fixtures::ReadFile(folder / "work.vol");
  fixtures::WriteFile(folder / "five", Binary(5 * 512, 6));
  fixtures::WriteFile(folder / "long.text", Of("OK\n" + std::string(1100, 'L') + "\n"));
  fixtures::WriteFile(folder / "empty", {});
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  // A name already taken exits with 4 because --force can clear it; the rest exit with 1. An empty
  // file is refused as data, although an empty text is accepted in the round trip above, where its
  // stored form still has pages.
  const std::vector<Case> cases = {
      {{folder / "five"}, 1, "FIVE needs 5 blocks; the largest gap is 4 blocks"},
      {{folder / "big"}, 4, "BIG is already on the volume (--force replaces it)"},
      {{folder / "long.text"}, 1, "line 2 is longer than a page"},
      {{folder / "empty", "--as", "data"}, 1, "EMPTY is empty"},
      {{folder / "five", "--name", "A:B"}, 1, "holds ':'"},
      {{folder / "five", "--as", "bad"}, 1, "--as takes text, code, data, info, graf, foto or untyped"},
      {{folder / "five", "--date", "2040-01-01"}, 1, "years 1940 to 2039 only"},
      {{folder / "five", "--date", "2026-02-30"}, 1, "no such day"},
      {{folder / "missing"}, 1, "missing"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"put", folder / "work.vol"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, c.code) << c.message << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Compared after each case, so a refusal that still changed the image is reported under its
    // own message.
    EXPECT_EQ(fixtures::ReadFile(folder / "work.vol"), before) << c.message;
  }
  // --force replaces the file, and the space it held is used again.
  const CliRun replaced = Cli({"put", folder / "work.vol", folder / "five", "--name", "BIG", "--force"});
  EXPECT_EQ(replaced.code, 0) << replaced.err;
  // The free gap is still only four blocks, so the five-block file fits only if the blocks of the
  // old BIG are released before a place is sought. Starting at block 6 shows that it took them.
  EXPECT_NE(replaced.out.find("from block 6)"), std::string::npos) << replaced.out;
  EXPECT_EQ(TemporaryFiles(folder.Path()), 0);
}

TEST(Put, TakesTheFirstGapOrWithBestFitTheLargest) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "work.vol", "--name", "WORK"}).code, 0);
  fixtures::WriteFile(folder / "one", Binary(512, 1));
  ASSERT_EQ(Cli({"put", folder / "work.vol", folder / "one", "--name", "A"}).code, 0);
  ASSERT_EQ(Cli({"put", folder / "work.vol", folder / "one", "--name", "B"}).code, 0);
  // A lay in block 6 and B in block 7. Removing A leaves a gap of one block at 6 and a large one
  // from block 8 to the end, and a one-block file fits in both.
  ASSERT_EQ(Cli({"rm", folder / "work.vol", "A"}).code, 0);
  // --best-fit picks the largest gap, not the tightest, so C goes to block 8 although block 6
  // would fit it exactly. That leaves block 6 open for D, which goes to the first gap that fits.
  const CliRun best = Cli({"put", folder / "work.vol", folder / "one", "--name", "C", "--best-fit"});
  EXPECT_NE(best.out.find("from block 8)"), std::string::npos) << best.out << best.err;
  const CliRun first = Cli({"put", folder / "work.vol", folder / "one", "--name", "D"});
  EXPECT_NE(first.out.find("from block 6)"), std::string::npos) << first.out << first.err;
}

TEST(Put, FillsTheDirectoryTo77FilesAndRefusesThe78th) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "work.vol", "--name", "WORK"}).code, 0);
  fs::create_directory(folder.Path() / "many");
  std::vector<std::string> arguments = {"put", folder / "work.vol"};
  // Each file takes one block, so 77 of them end at block 82 of 280. The directory runs out long
  // before the disk does.
  for (int i = 1; i <= 78; ++i) {
    fixtures::WriteFile(folder / ("many/F" + std::to_string(i)), Binary(10, i));
    arguments.push_back(folder / ("many/F" + std::to_string(i)));
  }
  const CliRun run = Cli(arguments);
  EXPECT_EQ(run.code, 1);
  // Only the last file is reported. The 77 before it stay on the volume although the command as a
  // whole exits with 1, as the checks below confirm.
  EXPECT_EQ(run.err, "trovik-cli put: " + (folder / "many/F78") + ": the directory is full (77 files)\n");
  const CliRun check = Cli({"check", folder / "work.vol"});
  EXPECT_EQ(check.code, 0) << check.out;
  const CliRun info = Cli({"info", "--json", folder / "work.vol"});
  EXPECT_NE(info.out.find("\"file_count\":77"), std::string::npos) << info.out;
  EXPECT_EQ(Cli({"put", folder / "work.vol", folder / "many/F78"}).code, 1);
}

TEST(RemoveRenameCrunch, ChangeOnlyWhatTheyName) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "work.dsk", "--name", "WORK"}).code, 0);
  std::vector<std::string> put = {"put", folder / "work.dsk"};
  // Even numbers become drop files and odd ones keep files, alternating on the disk, so removing
  // the drops leaves holes between the kept files. Sizes grow from 300 to 6600 bytes, or 1 to 13
  // blocks, so the files and the holes differ in length.
  for (int i = 0; i < 8; ++i) {
    const std::string name = (i % 2 ? "keep" : "drop") + std::to_string(i) + ".data";
    fixtures::WriteFile(folder / name, Binary(static_cast<std::size_t>(300 + 900 * i), i));
    put.push_back(folder / name);
  }
  ASSERT_EQ(Cli(put).code, 0);
  const Bytes original = fixtures::ReadFile(folder / "work.dsk");
  // The contents are recorded before any change, so that the later checks compare with what was
  // first stored and not with the result of an earlier step.
  const volume::StoredFiles all = volume::ReadStoredFiles(VolumeOf(original));

  const CliRun rm = Cli({"rm", folder / "work.dsk", "drop*", "NOPE"});
  // NOPE matches nothing and makes the exit code 1, but the files matched by the other pattern are
  // removed all the same. The pattern is in lower case and must still match the stored capitals.
  EXPECT_EQ(rm.code, 1);
  EXPECT_EQ(rm.out, "removed DROP0.DATA\nremoved DROP2.DATA\nremoved DROP4.DATA\nremoved DROP6.DATA\n");
  EXPECT_NE(rm.err.find("no file matches NOPE"), std::string::npos);
  EXPECT_EQ(Cli({"rm", folder / "work.dsk", "BAD=NAME"}).code, 1);

  EXPECT_EQ(Cli({"rename", folder / "work.dsk", "keep1.data", "first.data"}).code, 0);
  EXPECT_EQ(Cli({"rename", folder / "work.dsk", "KEEP*", "X"}).code, 1);  // three match
  // A target name that another file holds is refused with 4, while a pattern matching several
  // files or a name with a space is an error and exits with 1. None of these may change the
  // volume, which the comparison below would reveal.
  EXPECT_EQ(Cli({"rename", folder / "work.dsk", "KEEP3.DATA", "KEEP5.DATA"}).code, 4);
  EXPECT_EQ(Cli({"rename", folder / "work.dsk", "KEEP3.DATA", "NO SPACE"}).code, 1);

  // Builds the files that must remain: the four keep files with their first contents, KEEP1.DATA
  // under its new name. Removed files are simply absent.
  volume::StoredFiles expected;
  for (const auto& [name, file] : all) {
    if (name.starts_with("KEEP")) expected[name == "KEEP1.DATA" ? "FIRST.DATA" : name] = file;
  }
  const Bytes gappy = VolumeOf(fixtures::ReadFile(folder / "work.dsk"));
  // VerifyChange returns the problems it finds, so an empty result means the changed volume holds
  // the expected files.
  EXPECT_TRUE(volume::VerifyChange(VolumeOf(original), gappy, expected).empty());
  // Makes sure there is something to crunch. The files lay in sequence from block 6, so the
  // removals leave holes at 6, 10-14, 21-28 and 39-50 besides the free end of the disk.
  EXPECT_GT(volume::FreeGaps(*volume::ReadDirectory(gappy), 280).size(), 1u);

  const CliRun crunch = Cli({"crunch", folder / "work.dsk"});
  ASSERT_EQ(crunch.code, 0) << crunch.err;
  // All four files move because block 6, in front of the first, is free. Crunching changes places
  // and not sizes, so the free count is taken from the volume before it: 280 - 6 - 32 = 242
  // blocks.
  EXPECT_EQ(crunch.out, "4 files moved; " + std::to_string(volume::FreeBlocks(*volume::ReadDirectory(gappy), 280)) +
                            " blocks free in one gap\n");
  const Bytes crunched = VolumeOf(fixtures::ReadFile(folder / "work.dsk"));
  // VolumeOf returns a block-order image unchanged, so the two could only be equal if crunch had
  // written the image back in the wrong order.
  EXPECT_NE(crunched, fixtures::ReadFile(folder / "work.dsk"));  // still in DOS order
  EXPECT_TRUE(volume::VerifyChange(gappy, crunched, expected).empty());
  EXPECT_EQ(volume::FreeGaps(*volume::ReadDirectory(crunched), 280).size(), 1u);
  const CliRun ls = Cli({"ls", folder / "work.dsk"});
  // Crunch must slide the files down without changing their sequence, so the renamed first file is
  // still listed ahead of KEEP3.DATA.
  EXPECT_LT(ls.out.find("FIRST.DATA"), ls.out.find("KEEP3.DATA"));
}

TEST(Changes, RefuseReadOnlyImagesAndImagesThatFailTheCheck) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "file", Of("X\n"));
  Bytes broken = clitest::SampleVolume();
  // Entry 2, word at offset 0 is the first block of HELLO.CODE. It moves from 10 to 8 while the
  // end stays, so the file covers blocks 8-12 and shares 8 and 9 with HELLO.TEXT at 6-9.
  fixtures::PutDirectoryWord(broken, 2, 0, 8);  // HELLO.CODE now starts inside HELLO.TEXT
  fixtures::WriteFile(folder / "broken.vol", broken);
  const CliRun refused = Cli({"put", folder / "broken.vol", folder / "file"});
  EXPECT_EQ(refused.code, 4);
  EXPECT_NE(refused.err.find("overlap"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--force"), std::string::npos);
  EXPECT_EQ(fixtures::ReadFile(folder / "broken.vol"), broken);
  // Each command gets as many arguments as it takes, so the damaged volume is the reason for the
  // refusal and not the usage, which would exit with 1.
  for (const std::string command : {"rm", "rename", "crunch"}) {
    std::vector<std::string> arguments = {command, folder / "broken.vol"};
    if (command != "crunch") arguments.push_back("SCORES");
    if (command == "rename") arguments.push_back("NEW");
    EXPECT_EQ(Cli(arguments).code, 4) << command;
  }
  // Forced, a change goes through as long as it adds no problem of its own; crunch never moves
  // overlapping files, and says why.
  EXPECT_EQ(Cli({"rm", folder / "broken.vol", "SCORES", "--force"}).code, 0);
  const CliRun crunch = Cli({"crunch", folder / "broken.vol", "--force"});
  // Even with --force this stays a refusal: files that share blocks cannot be packed one after the
  // other without choosing whose data the shared blocks hold.
  EXPECT_EQ(crunch.code, 4);
  EXPECT_NE(crunch.err.find("HELLO.CODE (blocks 8-12) lies over HELLO.TEXT (blocks 6-9); not crunched"),
            std::string::npos)
      << crunch.err;

  // A 2IMG header can mark the disk write-protected: refused as a read-only file is, unless forced.
  fixtures::WriteFile(folder / "locked.2mg", fixtures::TwoImgFile(clitest::SampleVolume(), 1, true));
  const CliRun protectedDisk = Cli({"rm", folder / "locked.2mg", "SCORES"});
  EXPECT_EQ(protectedDisk.code, 4);
  EXPECT_NE(protectedDisk.err.find("locked"), std::string::npos) << protectedDisk.err;
  EXPECT_EQ(fixtures::ReadFile(folder / "locked.2mg"), fixtures::TwoImgFile(clitest::SampleVolume(), 1, true));
  EXPECT_EQ(Cli({"rm", folder / "locked.2mg", "SCORES", "--force"}).code, 0);

  fixtures::WriteFile(folder / "locked.vol", clitest::SampleVolume());
  // Takes write permission from everyone on the host file, which is a different lock from the mark
  // in a 2IMG header.
  fs::permissions(folder / "locked.vol", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The second command passes --force on purpose: it overrides the mark in a 2IMG header but not a
  // read-only file on the host.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"put", folder / "locked.vol", folder / "file"},
        std::vector<std::string>{"rm", folder / "locked.vol", "SCORES", "--force"}}) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
  }
  EXPECT_EQ(fixtures::ReadFile(folder / "locked.vol"), clitest::SampleVolume());
}

// Two files of one name (ignoring case) fail the check at both entries, so a change is refused
// for that reason; forced, a change that does not touch them goes through.
TEST(Changes, TellTwoFilesOfOneNameAsAProblemOfBoth) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "file", Binary(100, 5));
  // The second spelling differs in case alone and must count as the same name, yet the messages
  // have to show it as it is stored.
  for (const std::string second : {"HELLO.TEXT", "hello.Text"}) {
    Bytes twice = clitest::SampleVolume();
    // Entry 3 is SCORES. It keeps its blocks and only takes the new name, so the duplicate name is
    // the one problem on the volume.
    fixtures::PutDirectoryName(twice, 3, second);
    fixtures::WriteFile(folder / "twice.vol", twice);
    const CliRun check = Cli({"check", folder / "twice.vol"});
    // Check exits with 3 when it finds problems in a volume, apart from the 4 with which a change
    // is refused. Both entries are reported, each naming the other.
    EXPECT_EQ(check.code, 3);
    EXPECT_EQ(check.out, folder / "twice.vol" + ": entry 1 HELLO.TEXT: duplicate name: another file is named " +
                             second + "\n" + folder / "twice.vol" + ": entry 3 " + second +
                             ": duplicate name: another file is named HELLO.TEXT\n");
    const CliRun put = Cli({"put", folder / "twice.vol", folder / "file"});
    EXPECT_EQ(put.code, 4);
    EXPECT_NE(put.err.find("duplicate name"), std::string::npos) << put.err;
    const CliRun forced = Cli({"put", folder / "twice.vol", folder / "file", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(Cli({"rm", folder / "twice.vol", "HELLO.CODE", "--force"}).code, 0);
    EXPECT_EQ(Cli({"ls", folder / "twice.vol"}).out.find("HELLO.CODE"), std::string::npos);
    // The name matches both files, so both go, and the volume passes the check again.
    const CliRun rm = Cli({"rm", folder / "twice.vol", "HELLO.TEXT", "*.text", "--force"});
    EXPECT_EQ(rm.code, 0) << rm.err;
    // Both patterns match both files, but each file is removed and listed once.
    EXPECT_EQ(rm.out, "removed HELLO.TEXT\nremoved " + second + "\n");
    EXPECT_EQ(Cli({"check", folder / "twice.vol"}).code, 0);
  }
}

// A directory out of block order is told as such; crunch --force sorts it and counts only the
// files it moved.
TEST(Changes, CrunchSortsADirectoryOutOfOrderAndCountsOnlyWhatMoved) {
  fixtures::TempFolder folder;
  Bytes unsorted = clitest::SampleVolume();  // HELLO.TEXT 6-9, HELLO.CODE 10-12, SCORES 13-14
  // The word at offset 0 is the first block and the one at offset 2 is the block after the last.
  // HELLO.TEXT thus becomes 100-103 and HELLO.CODE 6-8, so the first entry now lies behind the
  // second on the disk.
  fixtures::PutDirectoryWord(unsorted, 1, 0, 100);
  fixtures::PutDirectoryWord(unsorted, 1, 2, 104);
  fixtures::PutDirectoryWord(unsorted, 2, 0, 6);
  fixtures::PutDirectoryWord(unsorted, 2, 2, 9);
  fixtures::WriteFile(folder / "work.vol", unsorted);
  const CliRun check = Cli({"check", folder / "work.vol"});
  // Only entry 2 is reported. SCORES at 13-14 also lies before HELLO.TEXT, but it comes after the
  // entry just ahead of it, HELLO.CODE at 6-8.
  EXPECT_EQ(check.out,
            folder / "work.vol" +
                ": entry 2 HELLO.CODE: out of order: blocks 6-8 are listed after HELLO.TEXT (blocks 100-103)\n");
  const CliRun crunch = Cli({"crunch", folder / "work.vol", "--force"});
  ASSERT_EQ(crunch.code, 0) << crunch.err;
  // HELLO.CODE already starts at block 6 and stays. SCORES moves to 9-10 and HELLO.TEXT to 11-14,
  // which leaves blocks 15 to 279, or 265 in all.
  EXPECT_EQ(crunch.out, "2 files moved; 265 blocks free in one gap\n");  // SCORES and HELLO.TEXT
  EXPECT_EQ(Cli({"check", folder / "work.vol"}).code, 0);
}

#ifndef _WIN32
// The image is replaced where it really lies: a symbolic link to it stays a link, and the image
// keeps its permissions whatever the umask.
TEST(Changes, KeepTheImagesLinkAndPermissions) {
  fixtures::TempFolder folder;
  fs::create_directory(folder.Path() / "disks");
  fixtures::WriteFile(folder / "disks/work.vol", clitest::SampleVolume());
  // Read and write for the owner and read for the group. A newly created file would seldom get
  // just this set by default, so losing the permissions would show.
  fs::permissions(folder / "disks/work.vol", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target is relative and counts from the folder that holds the link, not from the working
  // directory of the command.
  fs::create_symlink("disks/work.vol", folder.Path() / "link.vol");
  const CliRun run = Cli({"rm", folder / "link.vol", "SCORES"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Renaming a finished file over the path as given would replace the link itself and leave the
  // real image with its old contents. This check and the next one together rule that out.
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.vol"));
  EXPECT_EQ(Cli({"ls", folder / "disks/work.vol"}).out.find("SCORES"), std::string::npos);
  EXPECT_EQ(fs::status(folder.Path() / "disks/work.vol").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(TemporaryFiles(folder.Path()), 0);
}
#endif

TEST(EditCommands, EachHasHelpAndRefusesBadUsage) {
  for (const std::string command : {"new", "put", "rm", "rename", "set", "crunch"}) {
    const CliRun help = Cli({command, "--help"});
    EXPECT_EQ(help.code, 0);
    // rfind with position 0 can match only at the very start, so the help has to begin with this
    // usage line.
    EXPECT_EQ(help.out.rfind("Usage: trovik-cli " + command + " IMAGE", 0), 0u) << help.out;
    const CliRun bare = Cli({command});
    EXPECT_EQ(bare.code, 1) << command;
    EXPECT_EQ(bare.ErrLines(), 1) << bare.err;
    // An unknown option is a usage error for every one of these commands, also when the image
    // named beside it does not exist.
    EXPECT_EQ(Cli({command, "x", "--bogus"}).code, 1);
  }
  EXPECT_NE(Cli({"--help"}).out.find("crunch  IMAGE"), std::string::npos);
}

}  // namespace
