// What a listing of a damaged volume shows: who holds each block, and how a damaged entry and the
// check's findings are told.
#include <gtest/gtest.h>

#include "volume/block_map.h"
#include "volume/entry_marks.h"

namespace {

volume::DirectoryEntry Entry(int slot, int first, int next) {
  volume::DirectoryEntry entry;
  entry.slot = slot;
  entry.firstBlock = first;
  entry.nextBlock = next;
  return entry;
}

// Two files over one block, a file reaching past the volume's end and one with its blocks the
// wrong way round: each block keeps one owner, and none is drawn outside the volume.
TEST(BlockOwners, MarksBootDirectoryFilesOverlapsAndFreeWithinTheVolumeOnly) {
  volume::Directory directory;
  directory.blocks = 12;
  directory.entries = {Entry(1, 6, 8), Entry(2, 7, 9), Entry(3, 10, 40), Entry(4, 5, 3)};
  const std::vector<int> owners = volume::BlockOwners(directory, 280);
  const std::vector<int> expected = {volume::BootBlock,
                                     volume::BootBlock,
                                     volume::DirectoryBlock,
                                     volume::DirectoryBlock,
                                     volume::DirectoryBlock,
                                     volume::DirectoryBlock,
                                     0,
                                     volume::ClaimedTwice,
                                     1,
                                     volume::FreeBlock,
                                     2,
                                     2};
  EXPECT_EQ(owners, expected);
  // An image shorter than its volume entry says holds only its own blocks.
  EXPECT_EQ(volume::BlockOwners(directory, 4).size(), 4u);
}

TEST(EntryMarks, TellEachDamagedEntryByItsFirstProblemAndCountNotesApart) {
  const std::vector<volume::DirectoryProblem> problems = {
      {.slot = 0, .message = "the volume ends past the image"},
      {.slot = 2, .message = "ends past the volume"},
      {.slot = 2, .message = "overlaps entry 1"},
      {.slot = 3, .message = "note: listed past the file count", .note = true},
      {.slot = 2, .message = "note: an odd date", .note = true},
  };
  const auto bySlot = volume::ProblemsBySlot(problems);
  ASSERT_EQ(bySlot.size(), 1u);
  const auto marked = [](const std::string& text) { return "<" + text + ">"; };
  EXPECT_EQ(volume::DamageMark(bySlot.at(2), marked), "damaged: <ends past the volume> (and 1 more)");
  EXPECT_EQ(volume::DamageMark({"one"}, marked), "damaged: <one>");
  EXPECT_EQ(volume::DamageMark({}, marked), "");

  const struct {
    std::vector<volume::DirectoryProblem> problems;
    std::string told;
  } counts[] = {
      {{}, "0 problems"},
      {{problems[1]}, "1 problem"},
      {{problems[3]}, "1 note"},
      {{problems[3], problems[4]}, "2 notes"},
      {problems, "3 problems and 2 notes"},
  };
  for (const auto& c : counts) EXPECT_EQ(volume::ProblemCount(c.problems), c.told) << c.told;
}

}  // namespace
