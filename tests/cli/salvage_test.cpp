// Reading a volume whose directory is damaged: every read command gives all it can, tells the
// problems, and exits with 3; only a volume entry that cannot be read refuses the volume.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/cli/cli_run.h"
#include "volume/directory.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

// The sample volume: HELLO.TEXT in blocks 6-9, HELLO.CODE in 10-12, SCORES in 13-14.
struct Damage {
  // Names the damage in the traces, so a failure inside the loops tells which row of the table it
  // came from.
  const char* what;
  // Edits a sound volume in block order, in place; a test that wants DOS order scatters the
  // sectors only after this has run.
  void (*plant)(Bytes&);
  // Matched as a substring of the output of check, so the image path before it and any further
  // problems after it do not matter.
  std::string checkLine;                 // what check tells, in part
  std::vector<std::string> listed;       // the names ls lists ("" for an empty entry)
  std::vector<std::string> got;          // the files get writes with no names given
  // An empty list means that no warning is looked for; get must still exit with 3.
  std::vector<std::string> warnedInGet;  // a warning of get names this, in part
};

// Both table-driven tests walk this list, and each row is planted in a fresh sample volume, so
// damages never add up. In PutDirectoryWord the second argument is the entry (0 is the volume
// entry, 1 to 3 the files) and the third the byte offset in it: 0 holds the first block, 2 the
// block after the last. Setting word 0 of entry 2 to 8 thus makes HELLO.CODE claim 8-12, and
// blocks 8-9 then belong to HELLO.TEXT as well.
const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"overlap",
       [](Bytes& v) { fixtures::PutDirectoryWord(v, 2, 0, 8); },
       "entry 2 HELLO.CODE: overlap: blocks 8-12 start before the end of HELLO.TEXT",
       {"HELLO.TEXT", "HELLO.CODE", "SCORES"},
       {"HELLO.TEXT.txt", "HELLO.CODE", "SCORES"},
       {"HELLO.TEXT: warning: blocks 8-9 are claimed by HELLO.CODE too",
        "HELLO.CODE: warning: blocks 8-9 are claimed by HELLO.TEXT too"}},
      {"start equals end",
       [](Bytes& v) { fixtures::PutDirectoryWord(v, 3, 2, 13); },
       "entry 3 SCORES: out of range: blocks 13-12",
       {"HELLO.TEXT", "HELLO.CODE", "SCORES"},
       {"HELLO.TEXT.txt", "HELLO.CODE"},
       {"SCORES: none of its blocks lie inside the volume"}},
      {"next before start",
       [](Bytes& v) { fixtures::PutDirectoryWord(v, 3, 2, 7); },
       "entry 3 SCORES: out of range: blocks 13-6",
       {"HELLO.TEXT", "HELLO.CODE", "SCORES"},
       {"HELLO.TEXT.txt", "HELLO.CODE"},
       {"SCORES: none of its blocks lie inside the volume"}},
      {"bad name",
       [](Bytes& v) { fixtures::PutDirectoryName(v, 2, "HELLO$CODE"); },
       "entry 2 HELLO$CODE: bad name holds the illegal character 0x24",
       {"HELLO.TEXT", "HELLO$CODE", "SCORES"},
       {"HELLO.TEXT.txt", "HELLO$CODE", "SCORES"},
       {"HELLO$CODE: warning: bad name"}},
      // What a utility's delete leaves: the entry zeroed in place, the count lowered.
      {"entry past the count",
       [](Bytes& v) {
         // Thirteen words, offsets 0 to 24, clear the 26 bytes of entry 2.
         for (int offset = 0; offset < 26; offset += 2) fixtures::PutDirectoryWord(v, 2, offset, 0);
         // Offset 16 of the volume entry is the file count. Lowered from 3 to 2, it covers
         // HELLO.TEXT and the zeroed entry, while SCORES stays intact in entry 3, just past the
         // count. That is why ls expects one empty name and get with no names writes only
         // HELLO.TEXT.txt.
         fixtures::PutDirectoryWord(v, 0, 16, 2);
       },
       "entry 3 SCORES: note: listed past the file count",
       {"HELLO.TEXT", ""},
       {"HELLO.TEXT.txt"},
       {"entry 2: none of its blocks"}},
      {"entry outside the volume",
       [](Bytes& v) {
         // Both ends move beyond block 279, so the range itself is well formed (400 up to but not
         // including 402) and only its place is wrong.
         fixtures::PutDirectoryWord(v, 3, 0, 400);
         fixtures::PutDirectoryWord(v, 3, 2, 402);
       },
       "entry 3 SCORES: out of range: blocks 400-401 do not lie in blocks 6-279",
       {"HELLO.TEXT", "HELLO.CODE", "SCORES"},
       {"HELLO.TEXT.txt", "HELLO.CODE"},
       {"SCORES: none of its blocks lie inside the volume"}},
      {"volume past the image",
       [](Bytes& v) { fixtures::PutDirectoryWord(v, 0, 14, 300); },
       "volume WORK: volume says 300 blocks, the image holds only 280: blocks 280-299 are missing",
       {"HELLO.TEXT", "HELLO.CODE", "SCORES"},
       {"HELLO.TEXT.txt", "HELLO.CODE", "SCORES"},
       {}},
  };
  return damages;
}

// Gives the bare file names in sorted order, because directory_iterator promises no order and the
// result is compared with a sorted list.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the read commands over each damage in both sector orders. The damage lies in the directory
// alone, so the contents of the files' blocks are unchanged and HELLO.TEXT must read in full in
// each case.
TEST(Salvage, EveryReadCommandGivesAllItCanAndExitsWithThree) {
  for (const bool dosOrder : {false, true}) {
    for (const Damage& d : Damages()) {
      SCOPED_TRACE(std::string(d.what) + (dosOrder ? " (DOS order)" : ""));
      fixtures::TempFolder folder;
      Bytes volume = clitest::SampleVolume();
      d.plant(volume);
      const std::string image = folder / (dosOrder ? "damaged.dsk" : "damaged.vol");
      // The image is scattered after the damage is planted, so both layouts hold the same damaged
      // volume and must give the same findings.
      fixtures::WriteFile(image, dosOrder ? fixtures::ScatterToDosOrder(volume) : volume);

      const CliRun check = Cli({"check", image});
      EXPECT_EQ(check.code, 3);
      EXPECT_NE(check.out.find(d.checkLine), std::string::npos) << check.out;

      const CliRun info = Cli({"info", image});
      EXPECT_EQ(info.code, 3) << info.err;
      EXPECT_NE(info.out.find(dosOrder ? "\ndos    WORK" : "\nblock  WORK"), std::string::npos) << info.out;
      EXPECT_NE(info.out.find("; damaged: "), std::string::npos) << info.out;

      const CliRun ls = Cli({"ls", image});
      EXPECT_EQ(ls.code, 3);
      EXPECT_NE(ls.err.find("the directory has "), std::string::npos) << ls.err;
      // However many problems there are, ls sums them up in a single line on standard error.
      EXPECT_EQ(ls.ErrLines(), 1) << ls.err;
      // The newline and the space pin the name to the first column. For an empty name this looks
      // for a line that begins with a space.
      for (const std::string& name : d.listed) EXPECT_NE(ls.out.find("\n" + name + " "), std::string::npos) << ls.out;
      // The 2 stands for the volume line and the column heading; each listed entry adds one line.
      // For the zeroed entry that makes 4, so SCORES past the count must not show up here.
      EXPECT_EQ(std::count(ls.out.begin(), ls.out.end(), '\n'), 2 + static_cast<long>(d.listed.size())) << ls.out;

      const CliRun map = Cli({"map", image});
      EXPECT_EQ(map.code, 3);
      // The map has eight blocks to a row, so 280 blocks fill rows T00 to T34; finding the last
      // one shows that the map was not cut short by the damage.
      EXPECT_EQ(map.out.rfind("T34 ", std::string::npos) != std::string::npos, true) << map.out;

      const CliRun block = Cli({"block", image, "2"});
      EXPECT_EQ(block.code, 3);
      EXPECT_EQ(block.out.find("B=2\n") != std::string::npos, true);

      // HELLO.TEXT itself comes out whole, yet the exit code is still 3, since it reports the
      // state of the volume and not only of the file asked for.
      const CliRun cat = Cli({"cat", image, "HELLO.TEXT"});
      EXPECT_EQ(cat.code, 3);
      EXPECT_EQ(cat.out, "PROGRAM HELLO;\nBEGIN\n  WRITELN('HI')\nEND.\n");

      const fs::path out = folder.Path() / "out";
      // A folder of its own keeps the image out of the listing, so FilesIn sees only what get
      // wrote.
      fs::create_directory(out);
      const CliRun get = Cli({"get", image, "-d", out.string()});
      EXPECT_EQ(get.code, 3) << get.err;
      std::vector<std::string> expected = d.got;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(FilesIn(out), expected) << get.err;
      for (const std::string& warning : d.warnedInGet) EXPECT_NE(get.err.find(warning), std::string::npos) << get.err;
      // The comparison of names above does not stop the test when it fails, so this keeps a
      // missing file from being read. When present, the file must match what cat printed.
      if (fs::exists(out / "HELLO.TEXT.txt")) {
        const Bytes text = fixtures::ReadFile((out / "HELLO.TEXT.txt").string());
        EXPECT_EQ(std::string(text.begin(), text.end()), cat.out);
      }
    }
  }
}

// Collects the problems as "name: message" strings so that two states of a volume can be compared.
// The volume entry must be readable, as the result of ReadDirectory is used unchecked. A multiset
// keeps repeats, so a problem that occurs twice is not hidden.
std::multiset<std::string> ProblemsOf(const Bytes& volume) {
  std::multiset<std::string> problems;
  for (const volume::DirectoryProblem& p : volume::CheckDirectory(*volume::ReadDirectory(volume), 280)) {
    problems.insert(p.name + ": " + p.message);
  }
  return problems;
}

// A change refuses a damaged volume unless forced; forced, it takes no block that any entry
// claims, past the count too, and leaves no problem that was not there before.
TEST(Salvage, AForcedChangeAddsNoProblemAndTakesNoClaimedBlock) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "new.bin", Bytes(700, 0x42));
  // IMAGE is a placeholder at index 1, replaced by the real path in each round.
  const std::vector<std::vector<std::string>> changes = {
      {"put", "IMAGE", folder / "new.bin"},
      {"rm", "IMAGE", "HELLO.TEXT"},
      {"rename", "IMAGE", "HELLO.TEXT", "GREET.TEXT"},
      {"crunch", "IMAGE"},
  };
  for (const Damage& d : Damages()) {
    Bytes damaged = clitest::SampleVolume();
    d.plant(damaged);
    const volume::Directory before = *volume::ReadDirectory(damaged);
    // Worked out from the damaged directory before any change, with entries past the count
    // included.
    std::vector<bool> claimed(280, false);
    for (const auto* list : {&before.entries, &before.pastCount}) {
      for (const volume::DirectoryEntry& e : *list) {
        // The range is clamped to the image, since damaged entries may point anywhere: 400 to 402
        // becomes 400 to 280 and marks nothing, as does 13 to 7.
        for (int b = std::max(e.firstBlock, 0); b < std::min(e.nextBlock, 280); ++b) claimed[b] = true;
      }
    }
    // Taken by value, because the path and --force are written into the copy; the table must stay
    // as it is for the next damage.
    for (std::vector<std::string> change : changes) {
      SCOPED_TRACE(std::string(d.what) + ": " + change[0]);
      const std::string image = folder / "damaged.vol";
      // Each change starts again from the same damaged bytes, so the refused and forced runs can
      // be judged against them.
      fixtures::WriteFile(image, damaged);
      change[1] = image;
      const CliRun refused = Cli(change);
      EXPECT_EQ(refused.code, 4) << refused.err;
      EXPECT_EQ(fixtures::ReadFile(image), damaged);

      change.push_back("--force");
      const CliRun forced = Cli(change);
      const Bytes after = fixtures::ReadFile(image);
      // Only crunch refuses, and only files that overlap or lie outside the volume.
      if (forced.code != 0) {
        EXPECT_EQ(change[0], "crunch") << forced.err;
        EXPECT_EQ(after, damaged) << forced.err;
        continue;
      }
      // A renamed file's problems are the same problems under its new name.
      std::multiset<std::string> old;
      for (std::string problem : ProblemsOf(damaged)) {
        // For changes other than rename the first condition fails at once and the text stays as it
        // was. The whole text is searched, not just the leading name, because the message of one
        // file may name another, as in "start before the end of HELLO.TEXT". The loop ends since
        // the new name does not contain the old one.
        for (std::size_t at; change[0] == "rename" && (at = problem.find("HELLO.TEXT")) != std::string::npos;) {
          problem.replace(at, 10, "GREET.TEXT");
        }
        old.insert(problem);
      }
      // Checked in one direction only: a forced change may make old problems vanish, but each one
      // left must have been there exactly once before.
      for (const std::string& problem : ProblemsOf(after)) EXPECT_EQ(old.count(problem), 1u) << problem;
      if (change[0] == "put") {
        const volume::Directory changed = *volume::ReadDirectory(after);
        const volume::DirectoryEntry* put = volume::FindEntry(changed, "NEW.BIN");
        ASSERT_NE(put, nullptr);
        // The 700 bytes need two blocks, and neither may be one that an entry claimed before, even
        // if the directory counts it as free.
        for (int b = put->firstBlock; b < put->nextBlock; ++b) EXPECT_FALSE(claimed[b]) << "block " << b;
      }
      // What lay past the count is still there to be got, unless the change was to crunch it away.
      for (const volume::DirectoryEntry& lost : before.pastCount) {
        const CliRun cat = Cli({"cat", image, lost.name});
        EXPECT_EQ(cat.out, std::string(812, 'Z')) << cat.err;
      }
    }
  }
}

// The p-System ignores an entry past the file count, yet its file is often intact: ls -l shows it
// apart, and get and cat give it when asked by name.
TEST(Salvage, AnEntryPastTheCountIsShownApartAndGotByName) {
  fixtures::TempFolder folder;
  Bytes volume = clitest::SampleVolume();
  // Only the count changes, from 3 to 2; the entry and the blocks of SCORES stay sound.
  fixtures::PutDirectoryWord(volume, 0, 16, 2);
  const std::string image = folder / "lost.vol";
  fixtures::WriteFile(image, volume);
  const CliRun ls = Cli({"ls", "-l", image});
  // An entry past the count is a note and not damage, so the exit code is 0; in the table above
  // the zeroed entry is what brings the 3.
  EXPECT_EQ(ls.code, 0);
  // The free run of 267 blocks, 13 up to 280, includes the two blocks of SCORES, just as the
  // p-System would count them.
  EXPECT_NE(ls.out.find("   13   280  <free>               267\n\n"
                        "Past the file count (the p-System ignores these and counts their blocks as free):\n"
                        "FIRST  NEXT  NAME    KIND  BLOCKS  BYTES  DATE\n"
                        "   13    15  SCORES  data       2    812\n"),
            std::string::npos)
      << ls.out;
  EXPECT_EQ(Cli({"ls", image}).out.find("SCORES"), std::string::npos);
  // The name is given in lower case and still finds SCORES.
  const CliRun cat = Cli({"cat", image, "scores"});
  EXPECT_EQ(cat.code, 0);
  EXPECT_EQ(cat.out, std::string(812, 'Z'));
  const fs::path out = folder.Path() / "out";
  fs::create_directory(out);
  // A pattern counts as asking by name, so it reaches past the count too.
  EXPECT_EQ(Cli({"get", image, "SCO*", "-d", out.string()}).code, 0);
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"SCORES"});
  const CliRun json = Cli({"ls", "--json", image});
  EXPECT_NE(json.out.find("\"past_count\":[{\"name\":\"SCORES\""), std::string::npos) << json.out;
}

// ls marks each damaged entry with its first problem; the sound ones stay unmarked.
TEST(Salvage, LsMarksTheDamagedEntries) {
  fixtures::TempFolder folder;
  Bytes volume = clitest::SampleVolume();
  fixtures::PutDirectoryWord(volume, 2, 0, 8);
  // A second fault in the same entry, in its count of bytes used in the last block. The row shows
  // the overlap and "(and 1 more)", and BYTES becomes 4 * 512 + 0 = 2048 for the five blocks 8-12.
  fixtures::PutDirectoryWord(volume, 2, 22, 0);
  fixtures::WriteFile(folder / "d.vol", volume);
  const CliRun ls = Cli({"ls", folder / "d.vol"});
  // Shared blocks count once in the free total: the files cover blocks 6-14, which leaves 15-279,
  // or 265 blocks. Adding up the BLOCKS column instead would give 263.
  EXPECT_EQ(ls.out,
            "WORK: 3 files, 280 blocks, 265 free, 1986-12-15\n"
            "NAME        KIND  BLOCKS  BYTES  DATE        PROBLEM\n"
            "HELLO.TEXT  text       4   2048  1986-12-15\n"
            "HELLO.CODE  code       5   2048  2005-03-01  damaged: overlap: blocks 8-12 start before the end of "
            "HELLO.TEXT (blocks 6-9) (and 1 more)\n"
            "SCORES      data       2    812\n");
  EXPECT_EQ(ls.err, "trovik-cli ls: " + folder / "d.vol" +
                        ": the directory has 2 problems; all that could be read was given (trovik-cli check lists "
                        "them)\n");
}

// A duplicate directory out of step is told by check; the map shows both copies as directory, and
// a forced change writes both, back in step.
TEST(Salvage, ADuplicateDirectoryOutOfStepIsToldAndMendedByAForcedChange) {
  fixtures::TempFolder folder;
  // A starts at block 10 to leave blocks 6-9 for the second copy of the directory; B follows in
  // block 12.
  Bytes volume = fixtures::BuildPascalVolume(
      "TWIN", {{"A", 5, Bytes(1024, 1), 512, fixtures::PascalDate(86, 12, 15), 10}, {"B", 5, Bytes(512, 2)}});
  fixtures::DuplicateTheDirectory(volume);
  // Block 6 starts the copy, 26 bytes skip its volume entry, and offset 7 is the first letter of
  // the name in entry 1, after the length byte at 6.
  volume[6 * 512 + 26 + 7] = 'Z';  // the copy names the first file Z
  const std::string image = folder / "twin.vol";
  fixtures::WriteFile(image, volume);
  const CliRun check = Cli({"check", image});
  EXPECT_EQ(check.code, 3);
  EXPECT_EQ(check.out,
            image + ": volume TWIN: the duplicate directory in blocks 6-9 differs from blocks 2-5 at entry 1\n");
  const CliRun map = Cli({"map", image});
  // Two rows of 13 characters: blocks 0-1 are "#", both directory copies fill 2-9 with "=", A has
  // 10-11, B has 12, and 13 on is free.
  EXPECT_EQ(map.out.substr(0, 26), "T00 ##======\nT01 ==aab...\n");
  // The file is found as A, so reading goes by the copy in blocks 2-5 and not by the altered one.
  EXPECT_EQ(Cli({"cat", image, "A"}).out, std::string(1024, '\x01'));
  fixtures::WriteFile(folder / "c.bin", Bytes(10, 3));
  EXPECT_EQ(Cli({"put", image, folder / "c.bin"}).code, 4);
  EXPECT_EQ(Cli({"put", image, folder / "c.bin", "--force"}).code, 0);
  EXPECT_EQ(Cli({"check", image}).code, 0);
  const Bytes after = fixtures::ReadFile(image);
  // Compares blocks 2-5 with blocks 6-9 byte for byte.
  EXPECT_TRUE(std::equal(after.begin() + 2 * 512, after.begin() + 6 * 512, after.begin() + 6 * 512));
  // Block 13 is the first one after B; a lower number would mean that the new file had been laid
  // over a directory copy or another file.
  EXPECT_EQ(volume::FindEntry(*volume::ReadDirectory(after), "C.BIN")->firstBlock, 13);
}

// Only a volume entry that cannot be read refuses the volume, with the reason.
TEST(Salvage, AnUnreadableVolumeEntryRefusesTheVolumeSayingWhy) {
  fixtures::TempFolder folder;
  // One word of the volume entry to spoil, and the reason that must then be given.
  struct Case {
    const char* what;
    int offset;
    int value;
    std::string why;
  };
  // Each row breaks one field and leaves the others sound, so the reason can only come from that
  // field. The file count is just one over its limit, 78 against 77.
  const std::vector<Case> cases = {
      {"kind", 4, 3, "volume entry has kind 3, not 0"},
      {"first block", 0, 1, "volume entry starts at block 1, not 0"},
      {"count of files", 16, 78, "bad file count 78 (at most 77)"},
      {"volume size", 14, 3, "volume says 3 blocks, not 6 to 32767"},
  };
  for (const Case& c : cases) {
    Bytes volume = fixtures::BuildPascalVolume("ODD", {{"A", 5, Bytes(512, 1)}}, 494);
    fixtures::PutDirectoryWord(volume, 0, c.offset, c.value);
    fixtures::WriteFile(folder / "odd.vol", volume);
    // Even check and info give up with 2 here, unlike the 3 they return for damage that still lets
    // the entries be read.
    for (const std::string command : {"info", "ls", "check"}) {
      const CliRun run = Cli({command, folder / "odd.vol"});
      EXPECT_EQ(run.code, 2) << c.what << command;
      EXPECT_NE(run.err.find(c.why), std::string::npos) << c.what << run.err;
    }
  }
}

}  // namespace
