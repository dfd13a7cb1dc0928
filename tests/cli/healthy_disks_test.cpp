// Disks as the p-System leaves them are healthy: entries past the file count (what the Filer's
// Remove leaves behind) and duplicate directories that differ only past the count are notes, never
// damage. And what no change may do, forced or not: give a file the blocks of a bad-block file or
// of a file either directory copy lists, or take a pattern to mean an empty entry.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/cli_run.h"
#include "volume/directory.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

constexpr std::size_t DirectoryStart = 2 * 512;
constexpr std::size_t EntryBytes = 26;

void CopySlot(Bytes& volume, std::size_t area, int from, int to) {
  std::copy_n(volume.begin() + static_cast<std::ptrdiff_t>(area + from * EntryBytes), EntryBytes,
              volume.begin() + static_cast<std::ptrdiff_t>(area + to * EntryBytes));
}

// The sample volume (HELLO.TEXT 6-9, HELLO.CODE 10-12, SCORES 13-14) as the Filer leaves it after
// removing `removed` of its last files: the count lowered, the slots past it untouched.
Bytes FilerRemovedLast(int removed) {
  Bytes volume = clitest::SampleVolume();
  fixtures::PutDirectoryWord(volume, 0, 16, 3 - removed);
  return volume;
}

// Removing HELLO.CODE, then SCORES: the entries shift up over the removed one and the old last
// stays, so SCORES is left in slots 2 and 3, both past the count: one file, told once.
Bytes FilerRemovedTwo() {
  Bytes volume = clitest::SampleVolume();
  CopySlot(volume, DirectoryStart, 3, 2);
  fixtures::PutDirectoryWord(volume, 0, 16, 1);
  return volume;
}

// A removed file whose blocks a later file took: the entry past the count lies under HELLO.CODE.
Bytes RemovedAndReused() {
  Bytes volume = FilerRemovedLast(1);
  fixtures::PutDirectoryWord(volume, 3, 0, 11);
  fixtures::PutDirectoryWord(volume, 3, 2, 13);
  return volume;
}

// A volume with a duplicate directory whose copies differ only past the file count.
Bytes DuplicateDifferingPastTheCount() {
  Bytes volume = fixtures::BuildPascalVolume(
      "TWIN", {{"HELLO.TEXT", 3, fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HI')", "END."}), 512,
                fixtures::PascalDate(86, 12, 15), 10},
               {"HELLO.CODE", 2, fixtures::PascalCodeFile("HELLO", 2)},
               {"SCORES", 5, Bytes(1024, 0x5A), 300, 0}});
  fixtures::DuplicateTheDirectory(volume);
  CopySlot(volume, 6 * 512, 3, 5);  // the copy keeps a stale entry in slot 5
  return volume;
}

struct Healthy {
  const char* what;
  Bytes volume;
  int notes;
  std::string pastCount;  // a file listed past the count whose bytes are whole, "" for none
  std::string nextSlot;   // the file past the count in the slot a put takes, "" for none
};

std::vector<Healthy> HealthyDisks() {
  return {{"the last file removed", FilerRemovedLast(1), 1, "SCORES", "SCORES"},
          {"two files removed by the Filer", FilerRemovedTwo(), 1, "SCORES", "SCORES"},
          {"duplicate directory differing past the count", DuplicateDifferingPastTheCount(), 0, "", ""},
          {"a removed file's blocks taken by another", RemovedAndReused(), 1, "", "SCORES"}};
}

TEST(HealthyDisks, EveryReadCommandExitsZeroAndNotesAreOnlyListed) {
  for (const Healthy& disk : HealthyDisks()) {
    for (const bool dosOrder : {false, true}) {
      SCOPED_TRACE(std::string(disk.what) + (dosOrder ? " (DOS order)" : ""));
      fixtures::TempFolder folder;
      const std::string image = folder / (dosOrder ? "disk.dsk" : "disk.vol");
      fixtures::WriteFile(image, dosOrder ? fixtures::ScatterToDosOrder(disk.volume) : disk.volume);

      const CliRun check = Cli({"check", image});
      EXPECT_EQ(check.code, 0) << check.out;
      EXPECT_NE(check.out.find(": no problems found\n"), std::string::npos) << check.out;
      int noted = 0;
      for (std::size_t at = 0; (at = check.out.find("note: listed past the file count", at)) != std::string::npos;
           ++at) {
        ++noted;
      }
      EXPECT_EQ(noted, disk.notes) << check.out;
      const CliRun json = Cli({"check", "--json", image});
      EXPECT_EQ(json.code, 0);
      EXPECT_EQ(json.out.find("\"severity\":\"problem\""), std::string::npos) << json.out;
      EXPECT_EQ(json.out.find("\"severity\":\"note\"") != std::string::npos, disk.notes > 0) << json.out;

      const CliRun info = Cli({"info", image});
      EXPECT_EQ(info.code, 0) << info.err;
      EXPECT_EQ(info.out.find("damaged"), std::string::npos) << info.out;

      const fs::path out = folder.Path() / "out";
      fs::create_directory(out);
      const std::vector<std::vector<std::string>> reads = {
          {"ls", image},         {"ls", "-l", image},          {"map", image},
          {"block", image, "2"}, {"cat", image, "HELLO.TEXT"}, {"get", image, "-d", out.string()}};
      for (const std::vector<std::string>& read : reads) {
        const CliRun run = Cli(read);
        EXPECT_EQ(run.code, 0) << read[0] << ": " << run.err;
        EXPECT_EQ(run.err, "") << read[0];
      }
      if (!disk.pastCount.empty()) {
        EXPECT_NE(Cli({"ls", "-l", image}).out.find("Past the file count"), std::string::npos);
        const CliRun cat = Cli({"cat", image, disk.pastCount});
        EXPECT_EQ(cat.code, 0) << cat.err;
        EXPECT_EQ(cat.out, std::string(812, 'Z'));
        const CliRun get = Cli({"get", image, disk.pastCount, "-d", out.string(), "--force"});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.err.find("warning"), std::string::npos) << get.err;
      }
    }
  }
}

// Every change works on a healthy disk without --force, keeps it sound, and spares what lies past
// the count: that file can still be got, unless the change needed its slot, which it then says.
TEST(HealthyDisks, EveryChangeWorksAndSparesWhatLiesPastTheCount) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "new.bin", Bytes(700, 0x42));
  const std::vector<std::vector<std::string>> changes = {
      {"put", "IMAGE", folder / "new.bin"},
      {"rm", "IMAGE", "HELLO.TEXT"},
      {"rename", "IMAGE", "HELLO.TEXT", "GREET.TEXT"},
      {"crunch", "IMAGE"},
      {"set", "IMAGE", "HELLO.TEXT", "--date", "1999-01-02"},
      {"set", "IMAGE", "--volume-name", "FRESH"},
  };
  for (const Healthy& disk : HealthyDisks()) {
    for (std::vector<std::string> change : changes) {
      SCOPED_TRACE(std::string(disk.what) + ": " + change[0]);
      const std::string image = folder / "disk.vol";
      fixtures::WriteFile(image, disk.volume);
      change[1] = image;
      const CliRun run = Cli(change);
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(Cli({"check", image}).code, 0) << Cli({"check", image}).out;
      const Bytes after = fixtures::ReadFile(image);
      // Crunch has nothing to do where no gap lies below a file.
      if (change[0] != "crunch") EXPECT_NE(after, disk.volume);
      // Whatever else is said is a note; a put makes the count one higher, and says whose slot
      // past the count it took.
      for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1) {
        EXPECT_NE(run.err.find(": note: ", at), std::string::npos) << run.err;
      }
      const bool slotTaken = change[0] == "put" && !disk.nextSlot.empty();
      EXPECT_EQ(run.err.find("past the file count, held " + disk.nextSlot) != std::string::npos, slotTaken) << run.err;
      if (change[0] == "put") {
        const volume::Directory changed = *volume::ReadDirectory(after);
        const volume::DirectoryEntry* put = volume::FindEntry(changed, "NEW.BIN");
        ASSERT_NE(put, nullptr);
        const volume::Directory before = *volume::ReadDirectory(disk.volume);
        for (const volume::DirectoryEntry& spared : before.pastCount) {
          EXPECT_TRUE(put->nextBlock <= spared.firstBlock || put->firstBlock >= spared.nextBlock)
              << "the put took the blocks of " << spared.name;
        }
      }
      const bool stillThere = !disk.pastCount.empty() && change[0] != "put";
      if (stillThere) EXPECT_EQ(Cli({"cat", image, "SCORES"}).out, std::string(812, 'Z'));
    }
  }
}

// The blocks of a file past the count are free to the p-System: taken when nothing else holds the
// new file, and said so.
TEST(HealthyDisks, APutTakesTheBlocksPastTheCountOnlyWhenNothingElseHoldsIt) {
  fixtures::TempFolder folder;
  Bytes full = fixtures::BuildPascalVolume("FULL", {{"A", 5, Bytes(512 * 7, 1)}, {"SCORES", 5, Bytes(1024, 0x5A)}}, 15);
  fixtures::PutDirectoryWord(full, 0, 16, 1);
  fixtures::WriteFile(folder / "full.vol", full);
  fixtures::WriteFile(folder / "two.bin", Bytes(1000, 0x42));
  const CliRun put = Cli({"put", folder / "full.vol", folder / "two.bin"});
  EXPECT_EQ(put.code, 0) << put.err;
  EXPECT_NE(put.err.find("TWO.BIN now takes blocks 13-14 of them, as no other gap holds it"), std::string::npos)
      << put.err;
  EXPECT_EQ(Cli({"check", folder / "full.vol"}).code, 0);
}

// A volume with a bad-block file, BAD.BAD, in blocks 20-21 between HELLO.TEXT and SCORES.
Bytes WithBadBlocks() {
  return fixtures::BuildPascalVolume(
      "WORK", {{"HELLO.TEXT", 3, fixtures::PascalTextFile({"BEGIN", "END."}), 512, fixtures::PascalDate(86, 12, 15)},
               {"BAD.BAD", 1, Bytes(1024, 0), 512, fixtures::PascalDate(86, 12, 15), 20},
               {"SCORES", 5, Bytes(1024, 0x5A), 300, 0}});
}

bool BadBlocksKept(const Bytes& volume) {
  const volume::Directory directory = *volume::ReadDirectory(volume);
  const volume::DirectoryEntry* bad = volume::FindEntry(directory, "BAD.BAD");
  return bad != nullptr && bad->kind == 1 && bad->firstBlock == 20 && bad->nextBlock == 22;
}

TEST(BadBlocks, NoChangeGivesThemAwayAndOnlyTheirNameWithForceChangesThem) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "new.bin", Bytes(700, 0x42));
  fixtures::WriteFile(folder / "from.vol", fixtures::BuildPascalVolume(
                                               "FROM", {{"BAD.BAD", 5, Bytes(512, 7)}, {"OTHER", 5, Bytes(512, 8)}}));
  struct Case {
    std::vector<std::string> arguments;  // IMAGE stands for the volume with bad blocks
    int code;
    bool badBlocksKept;
    std::string said;  // in part, on standard error
  };
  const std::vector<Case> cases = {
      {{"put", "IMAGE", folder / "new.bin", "--name", "BAD.BAD", "--force"}, 4, true, "BAD.BAD marks bad blocks"},
      {{"put", "IMAGE", folder / "new.bin", "--name", "bad.bad", "--force"}, 4, true, "BAD.BAD marks bad blocks"},
      {{"cp", folder / "from.vol", "IMAGE", "BAD.BAD", "--force"}, 4, true, "BAD.BAD marks bad blocks"},
      {{"set", "IMAGE", "*", "--kind", "data"}, 0, true, ""},
      {{"set", "IMAGE", "BAD.*", "--date", "1999-01-01"}, 1, true, "no file matches BAD.* but bad-block files"},
      {{"rm", "IMAGE", "*"}, 0, true, ""},
      {{"set", "IMAGE", "BAD.BAD", "--kind", "data"}, 4, true, "BAD.BAD marks bad blocks"},
      {{"rm", "IMAGE", "bad.bad"}, 4, true, "BAD.BAD marks bad blocks"},
      {{"set", "IMAGE", "BAD.BAD", "--kind", "data", "--force"}, 0, false, ""},
      {{"rm", "IMAGE", "BAD.BAD", "--force"}, 0, false, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    SCOPED_TRACE(arguments[0] + " " + arguments[2]);
    const std::string image = folder / "bad.vol";
    fixtures::WriteFile(image, WithBadBlocks());
    std::replace(arguments.begin(), arguments.end(), std::string("IMAGE"), image);
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    const Bytes after = fixtures::ReadFile(image);
    EXPECT_EQ(BadBlocksKept(after), c.badBlocksKept);
    if (c.code != 0) EXPECT_EQ(after, WithBadBlocks());
  }

  // Copying all files leaves bad-block files behind: they mark the blocks of their own disk.
  const std::string image = folder / "bad.vol";
  fixtures::WriteFile(image, WithBadBlocks());
  fixtures::WriteFile(folder / "to.vol", fixtures::BuildPascalVolume("TO", {}));
  const CliRun cp = Cli({"cp", image, folder / "to.vol"});
  EXPECT_EQ(cp.code, 0) << cp.err;
  const volume::Directory copied = *volume::ReadDirectory(fixtures::ReadFile(folder / "to.vol"));
  EXPECT_EQ(copied.entries.size(), 2u);
  EXPECT_EQ(volume::FindEntry(copied, "BAD.BAD"), nullptr);
}

// When the duplicate directory lists a file the first copy does not, either copy may be the right
// one: a forced change gives none of that file's blocks away, and says the file is no longer listed.
TEST(DuplicateDirectory, AForcedChangeSparesWhatOnlyTheCopyListsAndSaysItIsDropped) {
  fixtures::TempFolder folder;
  Bytes volume = fixtures::BuildPascalVolume(
      "TWIN", {{"A", 5, Bytes(1024, 1), 512, fixtures::PascalDate(86, 12, 15), 10},
               {"EXTRA", 5, Bytes(28 * 512, 2), 512, fixtures::PascalDate(86, 12, 15), 20}});
  fixtures::DuplicateTheDirectory(volume);
  fixtures::PutDirectoryWord(volume, 0, 16, 1);  // blocks 2-5 no longer list EXTRA; the copy does
  const std::string image = folder / "twin.vol";
  fixtures::WriteFile(image, volume);
  fixtures::WriteFile(folder / "big.bin", Bytes(20 * 512, 0x42));
  EXPECT_EQ(Cli({"put", image, folder / "big.bin"}).code, 4);

  const CliRun put = Cli({"put", image, folder / "big.bin", "--force"});
  EXPECT_EQ(put.code, 0) << put.err;
  EXPECT_NE(put.err.find("EXTRA (blocks 20-47), listed only by the duplicate directory in blocks 6-9, is no longer "
                         "listed"),
            std::string::npos)
      << put.err;
  const volume::Directory changed = *volume::ReadDirectory(fixtures::ReadFile(image));
  const volume::DirectoryEntry* big = volume::FindEntry(changed, "BIG.BIN");
  ASSERT_NE(big, nullptr);
  EXPECT_GE(big->firstBlock, 48);
  // The copies are in step again, and EXTRA's bytes are where they were.
  EXPECT_EQ(Cli({"check", image}).code, 0);
  const Bytes after = fixtures::ReadFile(image);
  EXPECT_TRUE(std::equal(after.begin() + 20 * 512, after.begin() + 48 * 512, volume.begin() + 20 * 512));
}

// Patterns match files, never an empty entry; and a new name may not hold a wildcard, or it could
// never be named alone.
TEST(Patterns, NeverMatchAnEmptyEntryAndNoNewNameHoldsAWildcard) {
  fixtures::TempFolder folder;
  Bytes hole = clitest::SampleVolume();
  std::fill_n(hole.begin() + static_cast<std::ptrdiff_t>(DirectoryStart + 2 * EntryBytes), EntryBytes, 0);
  const std::string image = folder / "hole.vol";
  fixtures::WriteFile(image, hole);
  const CliRun set = Cli({"set", image, "*", "--date", "1999-01-02", "--force"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(set.out, "HELLO.TEXT: date 1986-12-15 -> 1999-01-02\nSCORES: date no date -> 1999-01-02\n");
  fixtures::WriteFile(image, hole);
  const CliRun rm = Cli({"rm", image, "*", "--force"});
  EXPECT_EQ(rm.code, 0) << rm.err;
  EXPECT_EQ(rm.out, "removed HELLO.TEXT\nremoved SCORES\n");
  EXPECT_EQ(rm.err, "");

  fixtures::WriteFile(image, clitest::SampleVolume());
  fixtures::WriteFile(folder / "new.bin", Bytes(10, 1));
  for (const std::string name : {"A*B", "A?B"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Cli({"put", image, folder / "new.bin", "--name", name}).code, 1);
    EXPECT_EQ(Cli({"rename", image, "SCORES", name}).code, 1);
  }
  EXPECT_EQ(fixtures::ReadFile(image), clitest::SampleVolume());
}

// What is already as asked is said so, and the image is left as it was.
TEST(Set, SaysWhatIsAlreadyAsAskedAndChangesNothing) {
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  fixtures::WriteFile(image, clitest::SampleVolume());
  const CliRun kind = Cli({"set", image, "HELLO.TEXT", "--kind", "text"});
  EXPECT_EQ(kind.code, 0) << kind.err;
  EXPECT_EQ(kind.out, "HELLO.TEXT: kind text already\n");
  const CliRun name = Cli({"set", image, "--volume-name", "work"});
  EXPECT_EQ(name.out, "volume WORK: named so already\n");
  const CliRun both = Cli({"set", image, "SCORES", "--kind", "data", "--date", "2001-02-03"});
  EXPECT_EQ(both.out, "SCORES: date no date -> 2001-02-03, kind data already\n");
  fixtures::WriteFile(image, clitest::SampleVolume());
  EXPECT_EQ(Cli({"set", image, "HELLO.TEXT", "--kind", "text"}).code, 0);
  EXPECT_EQ(fixtures::ReadFile(image), clitest::SampleVolume());
}

}  // namespace
