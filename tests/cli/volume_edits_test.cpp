// diff, cp, set and put --as through the command line: volumes compared across orders and
// placements, files copied between orders byte for byte, the directory's fields set after the
// fact and nothing else changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/cli_run.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

// The directory begins at block 2, and a block is 512 bytes, so this is byte 1024. It holds for a
// block-order image only, since a DOS-order one has its sectors elsewhere.
constexpr std::size_t DirectoryStart = 2 * 512;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The sample volume's files, to be changed one field at a time.
std::vector<fixtures::VolumeFile> SampleFiles() {
  // Each entry gives name, kind number, contents, bytes used in the last block, and date. Kinds 3,
  // 2 and 5 are text, code and data. SCORES fills two blocks but uses 300 bytes of the second, so
  // its length is 512 + 300 = 812, and its date word 0 means no date. The tests compare volumes
  // built from this list with clitest::SampleVolume(), so the two must stay alike.
  return {{"HELLO.TEXT", 3, fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HI')", "END."}), 512,
           fixtures::PascalDate(86, 12, 15)},
          {"HELLO.CODE", 2, fixtures::PascalCodeFile("HELLO", 2), 512, fixtures::PascalDate(5, 3, 1)},
          {"SCORES", 5, Bytes(1024, 0x5A), 300, 0}};
}

// The word at `offset` of directory slot `slot` in a block-order volume.
int DirectoryWord(const Bytes& volume, int slot, int offset) {
  // A slot is 26 bytes, and slot 0 is the volume's own entry, so files count from slot 1. Slot 2
  // at offset 4, the kind word of HELLO.CODE, is 1024 + 52 + 4 = byte 1080.
  const std::size_t at = DirectoryStart + 26 * static_cast<std::size_t>(slot) + static_cast<std::size_t>(offset);
  // Words are stored low byte first: the bytes 02 80 read as 0x8002. The result is an int, so a
  // set top bit does not make it negative.
  return volume[at] | volume[at + 1] << 8;
}

// Each case writes a second volume, compares it with the untouched sample, and checks the exit
// code (0 for the same, 1 for different) along with lines of the output. The same pair is then run
// with -a and with its sides swapped.
TEST(Diff, TellsEqualReorderedAndDifferingVolumes) {
  fixtures::TempFolder folder;
  const Bytes sample = clitest::SampleVolume();
  fixtures::WriteFile(folder / "a.vol", sample);
  // Every call starts from a fresh SampleFiles(), so one case's change never reaches the next.
  auto changed = [](auto change) {
    std::vector<fixtures::VolumeFile> files = SampleFiles();
    change(files);
    return fixtures::BuildPascalVolume("WORK", files);
  };
  struct Case {
    std::string name;
    Bytes second;
    int code;
    std::vector<std::string> lines;  // each must be in the output
  };
  // Lengths come from the last block's byte count: 299 instead of 300 makes SCORES 811 bytes
  // against 812. The bytes both sides have are equal, so the difference starts at byte 811,
  // counted from zero. The altered byte 700 lies inside the 812 that count. In the reordered case
  // the files sit in other slots and blocks, so they can only match by name.
  const std::vector<Case> cases = {
      {"the same volume in DOS order", fixtures::ScatterToDosOrder(sample), 0, {"the volumes are the same: 3 files\n"}},
      {"in a 2IMG file", fixtures::TwoImgFile(sample, 1), 0, {"the volumes are the same: 3 files\n"}},
      {"the files in another order and place",
       changed([](auto& files) {
         std::reverse(files.begin(), files.end());
         files[0].firstBlock = 40;
         files[1].firstBlock = 100;
       }),
       0,
       {"the volumes are the same: 3 files\n"}},
      {"a kind", changed([](auto& files) { files[1].kind = 5; }), 1, {"HELLO.CODE: kind code / data\n"}},
      {"a date",
       changed([](auto& files) { files[1].date = fixtures::PascalDate(5, 3, 2); }),
       1,
       {"HELLO.CODE: date 2005-03-01 / 2005-03-02\n"}},
      {"a byte", changed([](auto& files) { files[2].contents[700] = 0; }), 1, {"SCORES: bytes from byte 700\n"}},
      {"a length",
       changed([](auto& files) { files[2].lastBlockBytes = 299; }),
       1,
       {"SCORES: bytes from byte 811 (812 / 811)\n"}},
      {"a missing file",
       changed([](auto& files) { files.pop_back(); }),
       1,
       {"only in " + folder / "a.vol" + ": SCORES\n",
        "the volumes differ: 2 files the same, 0 differ, 1 only in the first, 0 only in the second\n"}},
      {"the volume's name", clitest::SampleVolume("OTHER"), 1, {"volume name: WORK / OTHER\n"}},
  };
  for (const Case& c : cases) {
    // Block-order, DOS-order and 2IMG bytes all go under this one name, so the extension cannot
    // tell diff which layout it is reading.
    fixtures::WriteFile(folder / "b.img", c.second);
    const CliRun run = Cli({"diff", folder / "a.vol", folder / "b.img"});
    EXPECT_EQ(run.code, c.code) << c.name << run.out << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    for (const std::string& line : c.lines) EXPECT_TRUE(Holds(run.out, line)) << c.name << ":\n" << run.out;
    // Only the differences are listed, unless --all asks for the rest.
    EXPECT_EQ(Holds(run.out, ": the same\n"), false) << c.name;
    // HELLO.TEXT is the file no case alters, so -a must list it as the same every time. The
    // closing summary has its colon after "the same", not before, so it does not count as such a
    // line in the check above.
    EXPECT_EQ(Holds(Cli({"diff", "-a", folder / "a.vol", folder / "b.img"}).out, "HELLO.TEXT: the same\n"), true);
    EXPECT_EQ(Cli({"diff", folder / "b.img", folder / "a.vol"}).code, c.code) << c.name << " swapped";
  }
  // Diff only reads: after all the runs, as first and as second argument, the sample is still byte
  // for byte what was written.
  EXPECT_EQ(fixtures::ReadFile(folder / "a.vol"), sample);
}

// The JSON part covers a file that differs, one that is the same and one on the first volume only.
// The second part runs wrong arguments and unreadable or damaged volumes, which must exit with 2.
TEST(Diff, WritesJsonAndExitsTwoOnTrouble) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "a.vol", clitest::SampleVolume());
  std::vector<fixtures::VolumeFile> files = SampleFiles();
  // Kind 5 turns HELLO.TEXT into data with its bytes unchanged, so "kind" is the one entry
  // expected in its differs_in. Dropping the last file then leaves SCORES on the first volume
  // only.
  files[0].kind = 5;
  files.pop_back();
  fixtures::WriteFile(folder / "b.dsk", fixtures::ScatterToDosOrder(fixtures::BuildPascalVolume("WORK", files)));
  const CliRun json = Cli({"diff", "--json", folder / "a.vol", folder / "b.dsk"});
  EXPECT_EQ(json.code, 1) << json.err;
  // The parts are looked for one by one, so their order in the output is not tested. The SCORES
  // part closes right after "first", which shows that a file on one side only has no "second"
  // member.
  for (const std::string part :
       {"\"same\":false", "\"volume_differs_in\":[]",
        "{\"name\":\"HELLO.TEXT\",\"status\":\"differ\",\"differs_in\":[\"kind\"],"
        "\"first\":{\"name\":\"HELLO.TEXT\",\"kind\":\"text\",\"date\":\"1986-12-15\",\"date_problem\":null,"
        "\"bytes\":2048},\"second\":{\"name\":\"HELLO.TEXT\",\"kind\":\"data\",\"date\":\"1986-12-15\","
        "\"date_problem\":null,\"bytes\":2048}}",
        "{\"name\":\"SCORES\",\"status\":\"only_first\",\"differs_in\":[],\"first\":{\"name\":\"SCORES\","
        "\"kind\":\"data\",\"date\":null,\"date_problem\":null,\"bytes\":812}}",
        "{\"name\":\"HELLO.CODE\",\"status\":\"same\""}) {
    EXPECT_TRUE(Holds(json.out, part)) << part << "\n" << json.out;
  }
  // One line end in the whole output: the JSON is a single line that a script can read as such.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);

  // Trouble is 2 whatever it is, never 1, which says the volumes differ.
  Bytes damaged = clitest::SampleVolume();
  // Offset 0 of a slot is the file's first block. HELLO.TEXT takes the four blocks 6 to 9, so a
  // start at 7 makes the two files overlap.
  fixtures::PutDirectoryWord(damaged, 2, 0, 7);  // HELLO.CODE starts inside HELLO.TEXT
  fixtures::WriteFile(folder / "damaged.vol", damaged);
  // This image has the usual size but no directory in it, so the refusal has to come from reading
  // the volume, not from the file's length.
  fixtures::WriteFile(folder / "zeros.vol", Bytes(fixtures::ImageSize, 0));
  // The first two entries give one image too few and one too many; the others are an unknown
  // option, a file that does not exist, and volumes with trouble in them, once as first argument
  // and once as second.
  const std::vector<std::vector<std::string>> troubles = {
      {"diff", folder / "a.vol"},
      {"diff", folder / "a.vol", folder / "b.dsk", folder / "a.vol"},
      {"diff", "--bogus", folder / "a.vol", folder / "b.dsk"},
      {"diff", folder / "a.vol", folder / "missing.vol"},
      {"diff", folder / "zeros.vol", folder / "a.vol"},
      {"diff", folder / "a.vol", folder / "damaged.vol"},
  };
  for (const std::vector<std::string>& arguments : troubles) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, 2) << arguments.back() << run.err;
    EXPECT_NE(run.err, "") << arguments.back();
  }
  // A damaged volume is still compared as far as it reads.
  EXPECT_TRUE(Holds(Cli({"diff", folder / "a.vol", folder / "damaged.vol"}).out, "HELLO.CODE: bytes"));
}

// The p-System finds a file by its name ignoring case: diff pairs names that way, and a volume
// with two files of one name is not the same as one with a single such file, even when the
// second is a copy of the first.
TEST(Diff, PairsNamesIgnoringCaseAndCountsEveryFileOfOneName) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "a.vol", clitest::SampleVolume());
  std::vector<fixtures::VolumeFile> lower = SampleFiles();
  // Only the spelling of the name changes, so any difference reported would come from letter case
  // alone.
  lower[0].name = "hello.text";
  fixtures::WriteFile(folder / "lower.vol", fixtures::BuildPascalVolume("WORK", lower));
  std::vector<fixtures::VolumeFile> twice = SampleFiles();
  // An exact copy of the third file, under the same name. Pairing by name alone would match it
  // with the SCORES already paired and miss that there is one more.
  twice.push_back({"SCORES", 5, Bytes(1024, 0x5A), 300, 0});
  fixtures::WriteFile(folder / "twice.vol", fixtures::BuildPascalVolume("WORK", twice));
  struct Case {
    std::string first, second;
    int code;  // two files of one name are damage: 2
    std::vector<std::string> lines;
  };
  // The exit code and the text answer separate questions. Comparing twice.vol with itself prints
  // that the volumes are the same, 4 files, yet exits with 2, because the doubled name is damage
  // whatever the comparison finds.
  const std::vector<Case> cases = {
      // The p-System finds a file by its name ignoring letter case: one name to it.
      {"a.vol", "lower.vol", 0, {"the volumes are the same: 3 files\n"}},
      {"a.vol",
       "twice.vol",
       2,
       {"only in " + folder / "twice.vol" + ": SCORES\n",
        "the volumes differ: 3 files the same, 0 differ, 0 only in the first, 1 only in the second\n"}},
      {"twice.vol",
       "a.vol",
       2,
       {"only in " + folder / "twice.vol" + ": SCORES\n",
        "the volumes differ: 3 files the same, 0 differ, 1 only in the first, 0 only in the second\n"}},
      {"twice.vol", "twice.vol", 2, {"the volumes are the same: 4 files\n"}},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli({"diff", folder / c.first, folder / c.second});
    EXPECT_EQ(run.code, c.code) << c.first << " " << c.second << "\n" << run.out << run.err;
    for (const std::string& line : c.lines) EXPECT_TRUE(Holds(run.out, line)) << c.second << ":\n" << run.out;
  }
  const CliRun json = Cli({"diff", "--json", folder / "a.vol", folder / "lower.vol"});
  // The pair counts as the same, but each side keeps its own spelling: HELLO.TEXT first,
  // hello.text second.
  EXPECT_TRUE(Holds(json.out,
                    "{\"name\":\"HELLO.TEXT\",\"status\":\"same\",\"differs_in\":[],\"first\":{\"name\":"
                    "\"HELLO.TEXT\",\"kind\":\"text\",\"date\":\"1986-12-15\",\"date_problem\":null,\"bytes\":2048},"
                    "\"second\":{\"name\":\"hello.text\","))
      << json.out;
  // Every pair that can be made is equal here; the unpaired second SCORES alone must turn "same"
  // to false.
  EXPECT_TRUE(Holds(Cli({"diff", "--json", folder / "a.vol", folder / "twice.vol"}).out, "\"same\":false"));
}

// Files copied between a DOS-order and a block-order image come out as the same bytes, with the
// same kind word (Filer flag and all), date and length, in both directions.
TEST(Cp, CopiesBetweenOrdersKeepingEveryByte) {
  Bytes sample = clitest::SampleVolume();
  // Offset 4 is the kind word: the low bits hold kind 2, code, and 0x8000 is the flag. A copy that
  // carried over only the kind would write 0x0002.
  fixtures::PutDirectoryWord(sample, 2, 4, 0x8002);  // a CODE file with the Filer's flag
  struct Case {
    std::string from, to, order;
  };
  for (const Case& c : {Case{"from.dsk", "to.vol", "block"}, Case{"from.vol", "to.dsk", "dos"}}) {
    fixtures::TempFolder folder;
    // The source's extension sets the order it is written in, and c.order gives the other one to
    // the new image, so each turn crosses from one order to the other.
    fixtures::WriteFile(folder / c.from, c.from.ends_with(".dsk") ? fixtures::ScatterToDosOrder(sample) : sample);
    const Bytes source = fixtures::ReadFile(folder / c.from);
    ASSERT_EQ(Cli({"new", folder / c.to, "--name", "COPY", "--order", c.order}).code, 0);
    const CliRun copied = Cli({"cp", folder / c.from, folder / c.to});
    ASSERT_EQ(copied.code, 0) << copied.err;
    // On an empty volume HELLO.TEXT goes to blocks 6 to 9, so HELLO.CODE follows at 10. Its 1536
    // bytes are three full blocks of 512.
    EXPECT_TRUE(Holds(copied.out, "HELLO.CODE -> HELLO.CODE (code, 1536 bytes in 3 blocks from block 10)\n"))
        << copied.out;
    EXPECT_EQ(fixtures::ReadFile(folder / c.from), source);
    EXPECT_EQ(Cli({"check", folder / c.to}).code, 0);

    // The files taken from both images have the same names, so each image needs a folder of its
    // own.
    fs::create_directory(folder.Path() / "a");
    fs::create_directory(folder.Path() / "b");
    ASSERT_EQ(Cli({"get", "--raw", folder / c.from, "-d", folder / "a"}).code, 0);
    ASSERT_EQ(Cli({"get", "--raw", folder / c.to, "-d", folder / "b"}).code, 0);
    for (const std::string name : {"HELLO.TEXT", "HELLO.CODE", "SCORES"}) {
      EXPECT_EQ(fixtures::ReadFile(folder / ("b/" + name)), fixtures::ReadFile(folder / ("a/" + name))) << name;
    }
    // get dates each file with its p-System date; SCORES has none.
    for (const std::string name : {"HELLO.TEXT", "HELLO.CODE"}) {
      EXPECT_EQ(fs::last_write_time(folder / ("b/" + name)), fs::last_write_time(folder / ("a/" + name))) << name;
    }
    // The exit code is left unchecked because the volumes are named WORK and COPY, which is itself
    // a difference. What matters is the count of files.
    const CliRun diff = Cli({"diff", folder / c.from, folder / c.to});
    EXPECT_TRUE(Holds(diff.out, "3 files the same, 0 differ, 0 only in the first, 0 only in the second")) << diff.out;
    // The whole kind word went over: the copy is CODE with its flag.
    if (c.order == "block") EXPECT_EQ(DirectoryWord(fixtures::ReadFile(folder / c.to), 2, 4), 0x8002);
    // The listing can be read for either order, whereas DirectoryWord works on the block-order
    // image only. It names the kind without showing the flag, hence the separate check of the word
    // above.
    const CliRun ls = Cli({"ls", "--json", folder / c.to});
    EXPECT_TRUE(Holds(ls.out, "{\"name\":\"HELLO.CODE\",\"kind\":\"code\"")) << ls.out;
    EXPECT_TRUE(Holds(ls.out, "\"bytes\":812,\"last_block_bytes\":300,\"date\":null")) << ls.out;
  }
}

TEST(Cp, RefusesWhatCannotGoOnAndKeepsTheImage) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "from.vol", clitest::SampleVolume());
  Bytes damaged = clitest::SampleVolume();
  fixtures::PutDirectoryWord(damaged, 2, 0, 7);
  fixtures::WriteFile(folder / "damaged.vol", damaged);
  // Blocks 0 to 5 go to the start of the volume and its directory, so nine blocks leave 6, 7 and 8
  // free: three, enough for HELLO.CODE but not for the four of HELLO.TEXT.
  ASSERT_EQ(Cli({"new", folder / "small.vol", "--name", "SMALL", "--blocks", "9"}).code, 0);
  ASSERT_EQ(Cli({"new", folder / "to.dsk", "--name", "TO"}).code, 0);
  // SCORES is put on first so that the first refusal below has a file to collide with. The
  // snapshot must be taken after this copy, or every comparison with it would fail.
  ASSERT_EQ(Cli({"cp", folder / "from.vol", folder / "to.dsk", "SCORES"}).code, 0);
  const Bytes before = fixtures::ReadFile(folder / "to.dsk");
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  // The exit code tells the refusals apart: 4 for a name already taken, 3 for a damaged source, 1
  // for the rest. The lower-case "scores" also shows that names are matched ignoring case, while
  // the message uses the stored spelling.
  const std::vector<Case> cases = {
      {{"cp", folder / "from.vol", folder / "to.dsk", "scores"}, 4, "SCORES is already on the volume"},
      {{"cp", folder / "from.vol", folder / "to.dsk", "*.PAS"}, 1, "no file matches *.PAS"},
      {{"cp", folder / "from.vol", folder / "to.dsk", "A:B"}, 1, "holds ':'"},
      {{"cp", folder / "damaged.vol", folder / "to.dsk"}, 3, "nothing copied"},
      {{"cp", folder / "missing.vol", folder / "to.dsk"}, 1, "missing.vol"},
      {{"cp", folder / "from.vol"}, 1, "give FROM, TO"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.code, c.code) << c.message << run.err;
    EXPECT_TRUE(Holds(run.err, c.message)) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
    // A refusal must leave the target byte for byte as it was, not merely still readable.
    EXPECT_EQ(fixtures::ReadFile(folder / "to.dsk"), before) << c.message;
  }
  // Three blocks free: HELLO.CODE fits, HELLO.TEXT does not, and what fits goes on.
  const CliRun partly = Cli({"cp", folder / "from.vol", folder / "small.vol", "HELLO.*"});
  // One file left behind is enough for exit code 1, even though the other was copied.
  EXPECT_EQ(partly.code, 1);
  EXPECT_TRUE(Holds(partly.err, "HELLO.TEXT needs 4 blocks; the largest gap is 3 blocks")) << partly.err;
  EXPECT_TRUE(Holds(partly.out, "HELLO.CODE -> HELLO.CODE")) << partly.out;
  // --force replaces a file of the same name.
  EXPECT_EQ(Cli({"cp", "--force", folder / "from.vol", folder / "to.dsk", "SCORES"}).code, 0);
}

// put --as gives every kind a file from the host may have: text is encoded, the others keep the
// host's bytes exactly.
TEST(PutAs, TakesEveryKindOfFileThePSystemKnows) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "work.vol", "--name", "WORK"}).code, 0);
  // The second line is indented so that the text case shows leading spaces surviving the way into
  // the volume and back.
  const Bytes lines = {'O', 'N', 'E', '\n', ' ', ' ', 'T', 'W', 'O', '\n'};
  fixtures::WriteFile(folder / "host", lines);
  for (const std::string kind : {"text", "code", "data", "info", "graf", "foto", "untyped"}) {
    // All seven files stay on one volume, so each needs its own name: "AS.text" is stored as
    // AS.TEXT, "AS.code" as AS.CODE, and so on.
    const std::string name = "AS." + kind;
    const CliRun put = Cli({"put", folder / "work.vol", folder / "host", "--as", kind, "--name", name});
    ASSERT_EQ(put.code, 0) << kind << put.err;
    const std::string upper = Cli({"ls", "--json", folder / "work.vol"}).out;
    std::string stored = name;
    // The volume keeps names in upper case, so the expected name is raised the same way. toupper
    // is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& ch : stored) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(Holds(upper, "{\"name\":\"" + stored + "\",\"kind\":\"" + kind + "\"")) << upper;
    const CliRun cat = Cli({"cat", folder / "work.vol", stored});
    if (kind == "text") {
      EXPECT_EQ(cat.out, "ONE\n  TWO\n");
    } else {
      fs::create_directory(folder.Path() / kind);
      ASSERT_EQ(Cli({"get", folder / "work.vol", stored, "-d", folder / kind}).code, 0);
      // Exactly the ten host bytes must come back, so the stored length has to be right and the
      // rest of the 512-byte block must not follow.
      EXPECT_EQ(fixtures::ReadFile(folder / (kind + "/" + stored)), lines) << kind;
    }
  }
  EXPECT_EQ(Cli({"check", folder / "work.vol"}).code, 0);
  // "TEXT" is refused although "text" is taken: unlike file names, the kind's letter case counts.
  for (const std::string refused : {"bad", "securedir", "TEXT"}) {
    EXPECT_EQ(Cli({"put", folder / "work.vol", folder / "host", "--as", refused, "--name", "NO"}).code, 1) << refused;
  }
}

// set changes the fields it names and nothing else: diff against the original tells exactly those,
// and every byte outside the directory's entries is as it was.
TEST(Set, ChangesOnlyWhatItNames) {
  fixtures::TempFolder folder;
  Bytes original = clitest::SampleVolume();
  fixtures::PutDirectoryWord(original, 2, 4, 0x8002);  // HELLO.CODE with the Filer's flag
  fixtures::WriteFile(folder / "original.vol", original);
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
    std::string differences;  // what diff then lists, whole
  };
  // Without a file name --date sets the volume's date; with one it sets the file's, while
  // --volume-name still goes to the volume. Lower-case "renamed" is stored as RENAMED, and
  // "hello.*" matches both HELLO files. The line orders differ on purpose: set reports files in
  // directory order and the volume last, while diff puts the volume first and HELLO.CODE before
  // HELLO.TEXT.
  const std::vector<Case> cases = {
      {{"--volume-name", "renamed"}, "volume WORK -> RENAMED\n", "volume name: WORK / RENAMED\n"},
      {{"--date", "2001-02-03"}, "volume date 1986-12-15 -> 2001-02-03\n", "volume date: 1986-12-15 / 2001-02-03\n"},
      {{"HELLO.CODE", "--kind", "data"}, "HELLO.CODE: kind code -> data\n", "HELLO.CODE: kind code / data\n"},
      {{"hello.*", "--date", "2026-12-16"},
       "HELLO.TEXT: date 1986-12-15 -> 2026-12-16\nHELLO.CODE: date 2005-03-01 -> 2026-12-16\n",
       "HELLO.CODE: date 2005-03-01 / 2026-12-16\nHELLO.TEXT: date 1986-12-15 / 2026-12-16\n"},
      {{"SCORES", "--kind", "foto", "--date", "1999-12-31", "--volume-name", "V"},
       "SCORES: kind data -> foto, date no date -> 1999-12-31\nvolume WORK -> V\n",
       "volume name: WORK / V\nSCORES: kind data / foto; date no date / 1999-12-31\n"},
  };
  for (const Case& c : cases) {
    for (const bool dos : {false, true}) {
      const std::string image = folder / (dos ? "work.dsk" : "work.vol");
      // The image is written anew for every case and order, so the changes do not add up and each
      // diff shows one case alone.
      fixtures::WriteFile(image, dos ? fixtures::ScatterToDosOrder(original) : original);
      std::vector<std::string> arguments = {"set", image};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      const CliRun set = Cli(arguments);
      ASSERT_EQ(set.code, 0) << c.said << set.err;
      EXPECT_EQ(set.out, c.said);
      const CliRun diff = Cli({"diff", folder / "original.vol", image});
      EXPECT_EQ(diff.code, 1);
      // Everything before the closing summary is compared whole, so an extra difference fails the
      // test as surely as a missing one.
      EXPECT_EQ(diff.out.substr(0, diff.out.rfind("the volumes differ")), c.differences);
      EXPECT_EQ(Cli({"check", image}).code, 0) << c.said;
      // The checks below use byte offsets that hold in block order only. The DOS-order image has
      // been checked through diff and check by now.
      if (dos) continue;
      const Bytes after = fixtures::ReadFile(image);
      EXPECT_TRUE(std::equal(after.begin(), after.begin() + DirectoryStart, original.begin())) << c.said;
      // Slots 0 to 3, the volume and its three files, end at byte 1024 + 26 * 4 = 1128. From there
      // on, unused slots and file contents included, nothing may change.
      EXPECT_TRUE(
          std::equal(after.begin() + DirectoryStart + 26 * 4, after.end(), original.begin() + DirectoryStart + 26 * 4))
          << c.said;
      // The Filer's flag stays with a file whose kind is set.
      EXPECT_EQ(DirectoryWord(after, 2, 4) & 0x8000, 0x8000);
    }
  }
}

TEST(Set, KeepsADuplicateDirectoryInStepAndRefusesWhatItCannotSet) {
  fixtures::TempFolder folder;
  std::vector<fixtures::VolumeFile> files = SampleFiles();
  // The second copy of the directory takes blocks 6 to 9, where the first file would otherwise
  // begin, so the files have to start at block 10.
  files[0].firstBlock = 10;
  Bytes duplicated = fixtures::BuildPascalVolume("WORK", files);
  fixtures::DuplicateTheDirectory(duplicated);
  fixtures::WriteFile(folder / "work.vol", duplicated);
  // A file's field and the volume's, each on its own.
  for (const std::vector<std::string> fields :
       {std::vector<std::string>{"SCORES", "--kind", "code"}, std::vector<std::string>{"--date", "1999-01-01"}}) {
    std::vector<std::string> arguments = {"set", folder / "work.vol"};
    arguments.insert(arguments.end(), fields.begin(), fields.end());
    ASSERT_EQ(Cli(arguments).code, 0) << fields[0];
    const Bytes changed = fixtures::ReadFile(folder / "work.vol");
    // Blocks 2 to 5 must equal blocks 6 to 9. If set wrote only the first directory, the copy
    // would keep the old kind or date and this would fail.
    EXPECT_TRUE(std::equal(changed.begin() + 2 * 512, changed.begin() + 6 * 512, changed.begin() + 6 * 512))
        << fields[0];
    EXPECT_EQ(Cli({"check", folder / "work.vol"}).code, 0) << fields[0];
  }
  // Taken after both changes that succeed, so the refusals below are measured against the volume
  // as they find it.
  const Bytes after = fixtures::ReadFile(folder / "work.vol");

  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  // A volume name has at most seven characters: RENAMED is accepted in the test above, and
  // EIGHTCHR has eight. A date stores two digits of the year, 86 for 1986 and 5 for 2005, so the
  // range runs from 1940 to 2039 and 2040 is the first year past it. The empty list runs set with
  // the image and nothing to change.
  const std::vector<Case> cases = {
      {{}, 1, "give --volume-name, --kind or --date"},
      {{"--kind", "code"}, 1, "--kind needs a NAME or GLOB"},
      {{"--volume-name", "EIGHTCHR"}, 1, "EIGHTCHR"},
      {{"--volume-name", "A:B"}, 1, "holds ':'"},
      {{"SCORES", "--kind", "bad"}, 1, "--kind takes"},
      {{"SCORES", "--date", "2040-01-01"}, 1, "years 1940 to 2039 only"},
      {{"SCORES", "--date", "yesterday"}, 1, "--date takes YYYY-MM-DD"},
      {{"NOSUCH", "--kind", "data"}, 1, "no file matches NOSUCH"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"set", folder / "work.vol"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, c.code) << c.message << run.err;
    EXPECT_TRUE(Holds(run.err, c.message)) << run.err;
    EXPECT_EQ(fixtures::ReadFile(folder / "work.vol"), after) << c.message;
  }
}

}  // namespace
