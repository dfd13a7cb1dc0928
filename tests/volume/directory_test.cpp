// The directory as read, its free space, and every kind of problem the check reports.
#include <gtest/gtest.h>

#include "tests/support/disk_images.h"
#include "volume/directory.h"

namespace {

using fixtures::Bytes;

// The base image that most of the tests below damage, so their numbers depend on this layout:
// files start at block 6 and follow one another without gaps. NOTES.TEXT fills blocks 6-9,
// PROG.CODE 10-12 and RAW block 13. In each row come the name, kind, contents, bytes used in the
// last block, and date. Changing a size here shifts the block numbers expected in the checks and
// messages further down.
Bytes ThreeFiles() {
  return fixtures::BuildPascalVolume(
      "WORK", {{"NOTES.TEXT", 3, fixtures::PascalTextFile({"ONE"}), 512, fixtures::PascalDate(86, 12, 15)},
               {"PROG.CODE", 2, fixtures::PascalCodeFile("PROG", 2), 100, fixtures::PascalDate(5, 3, 1)},
               {"RAW", 5, Bytes(512, 1), 1, 0}});
}

TEST(ReadDirectory, ListsTheVolumeAndItsEntries) {
  const Bytes image = ThreeFiles();
  const std::optional<volume::Directory> directory = volume::ReadDirectory(image);
  // An ASSERT rather than an EXPECT: it leaves the test here, before the empty optional would be
  // dereferenced.
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->volumeName, "WORK");
  EXPECT_EQ(directory->blocks, 280);
  EXPECT_EQ(directory->fileCount, 3);
  EXPECT_EQ(volume::FormatDate(directory->date), "1986-12-15");
  ASSERT_EQ(directory->entries.size(), 3u);
  const volume::DirectoryEntry& code = directory->entries[1];
  EXPECT_EQ(code.name, "PROG.CODE");
  EXPECT_EQ(volume::KindName(code.kind), "code");
  EXPECT_EQ(code.firstBlock, 10);
  // The next block is the first one after the file, so blocks 10, 11 and 12 belong to it.
  EXPECT_EQ(code.nextBlock, 13);
  // Every block but the last counts as full: three blocks with 100 bytes used in the last give
  // 1124 bytes, the size FileBytes must return below.
  EXPECT_EQ(code.Length(), 2 * 512 + 100);
  // The stored year has two digits: 5 is read as 2005, while 86 above is read as 1986.
  EXPECT_EQ(volume::FormatDate(code.date), "2005-03-01");
  EXPECT_EQ(directory->entries[2].Length(), 1);
  // A date word of 0 means no date and is formatted as an empty string. The check below doesn't
  // count it as a problem either.
  EXPECT_EQ(volume::FormatDate(directory->entries[2].date), "");
  EXPECT_TRUE(volume::CheckDirectory(*directory, 280).empty());
  // Blocks 0-13 are taken: 0-5 lie before the first file and 6-13 hold the three files. That
  // leaves 266.
  EXPECT_EQ(volume::FreeBlocks(*directory, 280), 280 - 14);
  EXPECT_EQ(volume::FileBytes(image, code).size(), 1124u);
  // The lookup ignores letter case and returns the address of the entry inside the directory, not
  // of a copy, so the result lives no longer than the directory does. The next line shows that the
  // beginning of a name is not enough for a match.
  EXPECT_EQ(volume::FindEntry(*directory, "prog.code"), &directory->entries[1]);
  EXPECT_EQ(volume::FindEntry(*directory, "PROG"), nullptr);

  // The directory ends with block 5, so an image one byte short of six blocks can't hold it, and
  // reading yields nothing.
  EXPECT_FALSE(volume::ReadDirectory(Bytes(6 * 512 - 1)));
}

// Damaged lengths and counts must not lead the reader outside its arrays or the image. Reading
// still succeeds with the values cut to what the format can hold, and it is left to CheckDirectory
// to report the damage.
TEST(ReadDirectory, KeepsEveryFieldInBounds) {
  Bytes image = ThreeFiles();
  fixtures::PutDirectoryWord(image, 0, 16, 0xFFFF);  // file count
  // Slots are 26 bytes each from the start of block 2, and the name's length byte is at +6 in a
  // slot. Slot 0 is the volume entry and slot 1 the first file.
  image[2 * 512 + 6] = 0xFF;                         // volume name length
  image[2 * 512 + 26 + 6] = 0xFF;                    // first entry's name length
  fixtures::PutDirectoryWord(image, 2, 2, 0xFFFF);   // next block far past the volume
  fixtures::PutDirectoryWord(image, 2, 22, 0xFFFF);  // bytes in the last block
  const std::optional<volume::Directory> directory = volume::ReadDirectory(image);
  ASSERT_TRUE(directory);
  // 77 is the most files a directory can list, whatever count it claims. In the same way a volume
  // name is cut to 7 characters and a file name to 15.
  EXPECT_EQ(directory->entries.size(), 77u);
  EXPECT_EQ(directory->volumeName.size(), 7u);
  EXPECT_EQ(directory->entries[0].name.size(), 15u);
  // entries[1] is slot 2, PROG.CODE, which still starts at block 10. Its data may therefore reach
  // at most from there to the end of the image, although its next block says 65535.
  EXPECT_LE(volume::FileBytes(image, directory->entries[1]).size(), image.size() - 10 * 512);
  EXPECT_FALSE(volume::CheckDirectory(*directory, 280).empty());
}

TEST(FreeGaps, FindsTheGapsBetweenAndAfterFiles) {
  // A's 1024 bytes take blocks 6-7 and B's 512 bytes block 8, so at first there is no gap between
  // them.
  Bytes image = fixtures::BuildPascalVolume("GAPS", {{"A", 5, Bytes(1024)}, {"B", 5, Bytes(512)}});
  fixtures::PutDirectoryWord(image, 2, 0, 20);  // B moves from 8 to 20
  fixtures::PutDirectoryWord(image, 2, 2, 21);
  const volume::Directory directory = *volume::ReadDirectory(image);
  const std::vector<volume::FreeGap> gaps = volume::FreeGaps(directory, 280);
  // No gap is listed before A, as it starts right where the directory ends. Gaps use the same
  // half-open form as entries: 8 to 20 means blocks 8-19 are free.
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(gaps[0].firstBlock, 8);
  EXPECT_EQ(gaps[0].nextBlock, 20);
  EXPECT_EQ(gaps[1].firstBlock, 21);
  EXPECT_EQ(gaps[1].nextBlock, 280);
  // A file that lies wholly past the volume takes nothing of it.
  fixtures::PutDirectoryWord(image, 2, 0, 400);
  fixtures::PutDirectoryWord(image, 2, 2, 402);
  // What is left in use is blocks 0-7, giving 272. Subtracting B's two blocks as well would
  // wrongly give 270.
  EXPECT_EQ(volume::FreeBlocks(*volume::ReadDirectory(image), 280), 280 - 8);
}

TEST(CheckDirectory, ReportsEachKindOfProblemWithItsEntry) {
  // One way to damage the ThreeFiles image and the first problem it must cause. The slot is the
  // directory's own numbering, 0 for the volume entry and 1 to 3 for the files, so it is one more
  // than the index in entries.
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table can't capture anything; each changes
    // just the image it is handed.
    void (*plant)(Bytes&);
    int slot;
    std::string message;
    bool disqualifying;
  };
  // Words are planted by slot and byte offset: 0 is the first block, 2 the next block, 22 the
  // bytes in the last block and 24 the date; in slot 0, 14 is the volume's size and 16 the file
  // count. Messages print the last block itself, one less than the stored next block, so a next
  // block of 281 reads as 280, and a file whose next block equals its first, 13, reads as "13-12".
  const std::vector<Case> cases = {
      {"overlap", [](Bytes& v) { fixtures::PutDirectoryWord(v, 2, 0, 9); }, 2,
       "overlap: blocks 9-12 start before the end of NOTES.TEXT (blocks 6-9)", true},
      {"out of order",
       [](Bytes& v) {
         // Block 7 also lies inside NOTES.TEXT, but the expected report names PROG.CODE, the entry
         // listed just before this one.
         fixtures::PutDirectoryWord(v, 3, 0, 7);
         fixtures::PutDirectoryWord(v, 3, 2, 8);
       },
       3, "out of order: blocks 7-7 are listed after PROG.CODE (blocks 10-12)", true},
      {"listed first, lying last",
       [](Bytes& v) {
         // The file keeps its four blocks but now lies behind the others. The problem is expected
         // at slot 2, the first entry found lying before its predecessor, and not at the entry
         // that was moved.
         fixtures::PutDirectoryWord(v, 1, 0, 100);
         fixtures::PutDirectoryWord(v, 1, 2, 104);
       },
       2, "out of order: blocks 10-12 are listed after NOTES.TEXT (blocks 100-103)", true},
      {"past the end", [](Bytes& v) { fixtures::PutDirectoryWord(v, 3, 2, 281); }, 3,
       "out of range: blocks 13-280 do not lie in blocks 6-279", true},
      {"in the directory", [](Bytes& v) { fixtures::PutDirectoryWord(v, 1, 0, 4); }, 1,
       "out of range: blocks 4-9 do not lie in blocks 6-279", true},
      {"empty range", [](Bytes& v) { fixtures::PutDirectoryWord(v, 3, 2, 13); }, 3,
       "out of range: blocks 13-12 do not lie in blocks 6-279", true},
      {"empty name", [](Bytes& v) { fixtures::PutDirectoryName(v, 2, ""); }, 2, "bad name length 0 is not 1 to 15",
       true},
      {"long name", [](Bytes& v) { v[2 * 512 + 26 * 2 + 6] = 16; }, 2, "bad name length 16 is not 1 to 15", true},
      {"illegal character", [](Bytes& v) { fixtures::PutDirectoryName(v, 2, "A:B"); }, 2,
       "bad name holds the illegal character 0x3A", true},
      {"volume name", [](Bytes& v) { fixtures::PutDirectoryName(v, 0, "TOOLONG1"); }, 0,
       "volume name length 8 is not 1 to 7", true},
      {"no bytes in last block", [](Bytes& v) { fixtures::PutDirectoryWord(v, 1, 22, 0); }, 1,
       "bad count: 0 bytes in the last block (1 to 512)", true},
      {"too many bytes", [](Bytes& v) { fixtures::PutDirectoryWord(v, 1, 22, 513); }, 1,
       "bad count: 513 bytes in the last block (1 to 512)", true},
      {"bad date", [](Bytes& v) { fixtures::PutDirectoryWord(v, 2, 24, fixtures::PascalDate(86, 15, 1)); }, 2,
       "bad date", false},
      {"open file", [](Bytes& v) { fixtures::PutDirectoryWord(v, 2, 24, fixtures::PascalDate(100, 1, 1)); }, 2,
       "dated year 100: the file was never closed", false},
      {"count above entries", [](Bytes& v) { fixtures::PutDirectoryWord(v, 0, 16, 4); }, 4,
       "file count 4 does not match the entries: entry 4 is empty", true},
      {"count above 77", [](Bytes& v) { fixtures::PutDirectoryWord(v, 0, 16, 78); }, 0,
       "bad file count 78 (at most 77)", true},
      {"volume past the image", [](Bytes& v) { fixtures::PutDirectoryWord(v, 0, 14, 1600); }, 0,
       "volume says 1600 blocks, the image holds only 280: blocks 280-1599 are missing", true},
      {"volume too small", [](Bytes& v) { fixtures::PutDirectoryWord(v, 0, 14, 5); }, 0,
       "volume says 5 blocks, not 6 to 32767", true},
      {"directory end", [](Bytes& v) { fixtures::PutDirectoryWord(v, 0, 2, 8); }, 0,
       "volume entry puts the end of the directory at block 8, not 6 (or 10 with a duplicate)", true},
      {"volume kind", [](Bytes& v) { fixtures::PutDirectoryWord(v, 0, 4, 3); }, 0, "volume entry has kind 3, not 0",
       true},
  };
  for (const Case& c : cases) {
    // A fresh image for each case, so that no damage carries over into the next.
    Bytes image = ThreeFiles();
    c.plant(image);
    const std::vector<volume::DirectoryProblem> problems = volume::CheckDirectory(*volume::ReadDirectory(image), 280);
    ASSERT_FALSE(problems.empty()) << c.what;
    // Just the first problem is compared, as one planted value may upset more than one check. The
    // order in which CheckDirectory reports is thus part of what this table fixes.
    EXPECT_EQ(problems[0].slot, c.slot) << c.what;
    EXPECT_EQ(problems[0].message, c.message) << c.what;
    EXPECT_EQ(problems[0].disqualifying, c.disqualifying) << c.what;
  }
}

// A duplicate directory in blocks 6-9 is read and compared with the first copy slot by slot.
TEST(CheckDirectory, ComparesTheDuplicateDirectoryWithTheFirst) {
  // The 10 at the end of A's row is its first block, which leaves blocks 6-9 free for the
  // duplicate. A takes blocks 10-11 and B block 12.
  const Bytes base = fixtures::BuildPascalVolume(
      "TWIN", {{"A", 5, Bytes(1024, 1), 512, fixtures::PascalDate(86, 12, 15), 10}, {"B", 5, Bytes(512, 2)}});
  struct Case {
    const char* what;
    void (*plant)(Bytes&);
    std::string problem;  // "" for none
  };
  // Offsets into the copy are 6 * 512 plus 26 per slot plus the field, so 2 * 26 + 7 is the first
  // letter of B's name. The volume holds two files, so slots from 3 on are past the count.
  const std::vector<Case> cases = {
      {"in step", [](Bytes&) {}, ""},
      {"entry 2 differs", [](Bytes& v) { v[6 * 512 + 2 * 26 + 7] = 'X'; },
       "the duplicate directory in blocks 6-9 differs from blocks 2-5 at entry 2"},
      {"volume entry and an unused slot differ",
       [](Bytes& v) {
         // Flipping a bit makes the copies differ whatever value was there. Slot 50 is past the
         // count, so the message must name the volume entry alone, without "and 1 more".
         v[6 * 512 + 20] ^= 1;
         v[6 * 512 + 50 * 26] = 7;
       },
       "the duplicate directory in blocks 6-9 differs from blocks 2-5 at the volume entry"},
      {"the volume entry and the last file differ",
       [](Bytes& v) {
         v[6 * 512 + 20] ^= 1;
         v[6 * 512 + 2 * 26 + 24] ^= 1;
       },
       "the duplicate directory in blocks 6-9 differs from blocks 2-5 at the volume entry and 1 more"},
      // Past the count each copy keeps what the system left there: a healthy volume.
      {"only slots past the count differ",
       [](Bytes& v) {
         v[6 * 512 + 4 * 26 + 6] = 3;
         v[2 * 512 + 50 * 26] = 9;
       },
       ""},
      {"a file in the copy's blocks",
       [](Bytes& v) {
         // The changed directory is copied over blocks 6-9 again so that both copies agree;
         // otherwise the difference between them would be reported besides the range.
         fixtures::PutDirectoryWord(v, 1, 0, 8);
         std::copy(v.begin() + 2 * 512, v.begin() + 6 * 512, v.begin() + 6 * 512);
       },
       "out of range: blocks 8-11 do not lie in blocks 10-279"},
  };
  for (const Case& c : cases) {
    Bytes image = base;
    // The copy has to be made before the planting: made afterwards, it would wipe out the
    // differences put into blocks 6-9.
    fixtures::DuplicateTheDirectory(image);
    c.plant(image);
    const volume::Directory directory = *volume::ReadDirectory(image);
    EXPECT_EQ(directory.FilesStart(), 10);
    const std::vector<volume::DirectoryProblem> problems = volume::CheckDirectory(directory, 280);
    if (c.problem.empty()) {
      // The streamed message is evaluated only when the expectation fails, so problems[0] is not
      // touched while the list is empty.
      EXPECT_TRUE(problems.empty()) << c.what << ": " << problems[0].message;
      // The duplicate's four blocks count as used: 10 blocks before the files and 3 in them leave
      // 267.
      EXPECT_EQ(volume::FreeBlocks(directory, 280), 280 - 10 - 3) << c.what;
    } else {
      // However many slots differ, they make a single problem, which names the first and counts
      // the rest.
      ASSERT_EQ(problems.size(), 1u) << c.what;
      EXPECT_EQ(problems[0].message, c.problem) << c.what;
      EXPECT_FALSE(problems[0].fatal);
    }
  }
}

// Names compare ignoring letter case, as the p-System's own lookups do; the problem is both
// entries', and it does not stop the directory from being read.
TEST(CheckDirectory, ReportsTwoFilesOfOneNameAtBothEntries) {
  for (const std::string other : {"NOTES.TEXT", "notes.Text"}) {
    Bytes image = ThreeFiles();
    // Slot 3 is RAW, renamed to the first file's name, once in the same letter case and once in
    // another.
    fixtures::PutDirectoryName(image, 3, other);
    const std::vector<volume::DirectoryProblem> problems = volume::CheckDirectory(*volume::ReadDirectory(image), 280);
    ASSERT_EQ(problems.size(), 2u) << other;
    EXPECT_EQ(problems[0].slot, 1);
    // Each of the two entries names the other one, spelled as that one is stored, so slot 1 quotes
    // the new name and slot 3 quotes NOTES.TEXT.
    EXPECT_EQ(problems[0].message, "duplicate name: another file is named " + other);
    EXPECT_EQ(problems[1].slot, 3);
    EXPECT_EQ(problems[1].name, other);
    EXPECT_EQ(problems[1].message, "duplicate name: another file is named NOTES.TEXT");
    EXPECT_FALSE(problems[0].disqualifying);
    // JudgeDirectory gives an empty string here, since neither problem is disqualifying.
    EXPECT_EQ(volume::JudgeDirectory(*volume::ReadDirectory(image), 280), "");
  }
}

TEST(CheckDirectory, ReportsEveryProblemNotOnlyTheFirst) {
  Bytes image = ThreeFiles();
  fixtures::PutDirectoryName(image, 1, "");
  fixtures::PutDirectoryWord(image, 3, 22, 0);
  // 30 February: the month and the day are each in range on their own, so the date check has to
  // know the length of the month.
  fixtures::PutDirectoryWord(image, 3, 24, fixtures::PascalDate(86, 2, 30));
  const std::vector<volume::DirectoryProblem> problems = volume::CheckDirectory(*volume::ReadDirectory(image), 280);
  // Problems come in slot order. RAW has two, its byte count and then its date, and the first must
  // not hide the second.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].slot, 1);
  EXPECT_EQ(problems[1].slot, 3);
  EXPECT_EQ(problems[1].name, "RAW");
  EXPECT_EQ(problems[2].message, "bad date");
}

// What differs between the directories that p-Systems of different versions write: the word at
// +18 of the volume entry (each writes its own thing there), the Filer's flag and other high bits
// of the kind word, and the volume's size. None of it is a problem, and the files read the same.
TEST(ReadDirectory, TakesEveryVersionsVariantOfTheEntries) {
  struct Case {
    const char* what;
    int blocks;
    std::uint16_t volumeWord18;
    std::uint16_t kindHighBits;
  };
  const Case cases[] = {
      {"Apple Pascal, 140 KB", 280, 0, 0},
      {"word 18 in use", 280, 0x1234, 0},
      {"word 18 all ones", 494, 0xFFFF, 0},
      {"Filer flag on the kind", 512, 0, 0x8000},
      {"every high bit of the kind", 2432, 0x0001, 0xFFF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes volume = fixtures::BuildPascalVolume(
        "WORK", {{"NOTES.TEXT", 3, fixtures::PascalTextFile({"ONE"}), 512, fixtures::PascalDate(86, 12, 15)}},
        c.blocks);
    // Words are stored low byte first, and 0x400 is the start of block 2, where the volume entry
    // lies. For 0x1234, 0x34 goes to +18 and 0x12 to +19.
    volume[0x400 + 18] = static_cast<std::uint8_t>(c.volumeWord18);
    volume[0x400 + 19] = static_cast<std::uint8_t>(c.volumeWord18 >> 8);
    // The bits are added with OR so that the file's own kind stays: 3 with 0xFFF0 becomes 0xFFF3.
    // It must still be read as 3 below, so only the low four bits may count as the kind.
    volume[0x400 + 26 + 4] |= static_cast<std::uint8_t>(c.kindHighBits);
    volume[0x400 + 26 + 5] |= static_cast<std::uint8_t>(c.kindHighBits >> 8);
    const std::optional<volume::Directory> directory = volume::ReadDirectory(volume);
    ASSERT_TRUE(directory.has_value());
    EXPECT_TRUE(volume::CheckDirectory(*directory, c.blocks).empty());
    ASSERT_EQ(directory->entries.size(), 1u);
    EXPECT_EQ(directory->entries[0].kind, 3);
    EXPECT_EQ(directory->entries[0].name, "NOTES.TEXT");
    EXPECT_EQ(directory->entries[0].Length(), 4 * 512);  // a header page and one page of text
  }
}

}  // namespace
