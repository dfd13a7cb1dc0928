// Changing volumes in memory: a new volume, placement, the directory's limits, crunch, and the
// check that guards every change.
#include <gtest/gtest.h>

#include <random>

#include "format/names.h"
#include "format/text_file.h"
#include "tests/support/disk_images.h"
#include "tests/support/edit_sequence.h"
#include "volume/volume_writer.h"

namespace {

using fixtures::Bytes;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes EmptyVolume(int blocks = volume::FloppyBlocks) {
  Bytes image;
  EXPECT_TRUE(volume::NewVolume("WORK", blocks, fixtures::PascalDate(26, 12, 16), image).Ok());
  return image;
}

Bytes DataOf(std::size_t length, int seed) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed));
  return bytes;
}

volume::NewFile Data(const std::string& name, std::size_t length, int seed = 1) {
  return {name, volume::DataKind, DataOf(length, seed), fixtures::PascalDate(26, 1, 2)};
}

void Put(Bytes& image, const volume::NewFile& file, volume::Placement placement = volume::Placement::FirstFit) {
  const volume::EditOutcome outcome = volume::PutFile(image, file, placement, false);
  ASSERT_TRUE(outcome.Ok()) << outcome.message;
}

const volume::DirectoryEntry& Entry(const Bytes& image, const std::string& name) {
  static volume::Directory directory;
  directory = *volume::ReadDirectory(image);
  const volume::DirectoryEntry* entry = volume::FindEntry(directory, name);
  if (entry == nullptr) throw std::runtime_error("no " + name);
  return *entry;
}

TEST(NewVolume, IsAnEmptyVolumeThatPassesTheCheck) {
  for (const int blocks : {6, volume::FloppyBlocks, 494, volume::LargeVolumeBlocks, 32767}) {
    const Bytes image = EmptyVolume(blocks);
    ASSERT_EQ(image.size(), static_cast<std::size_t>(blocks) * 512);
    EXPECT_TRUE(std::all_of(image.begin(), image.begin() + 1024, [](std::uint8_t b) { return b == 0; }));
    const volume::Directory directory = *volume::ReadDirectory(image);
    EXPECT_TRUE(volume::CheckDirectory(directory, blocks).empty());
    EXPECT_EQ(directory.volumeName, "WORK");
    EXPECT_EQ(directory.fileCount, 0);
    EXPECT_EQ(volume::FormatDate(directory.date), "2026-12-16");
    EXPECT_EQ(volume::FreeBlocks(directory, blocks), blocks - 6);
    std::string name;
    EXPECT_TRUE(fixtures::ReadPascalDirectory(image, name).empty());
    EXPECT_EQ(name, "WORK");
  }
  Bytes refused;
  EXPECT_EQ(volume::NewVolume("TOOLONGX", 280, 0, refused).failure, volume::EditFailure::BadName);
  EXPECT_EQ(volume::NewVolume("OK", 5, 0, refused).failure, volume::EditFailure::BadFile);
  EXPECT_EQ(volume::NewVolume("OK", 32768, 0, refused).failure, volume::EditFailure::BadFile);
  EXPECT_TRUE(refused.empty());
}

TEST(PutFile, StoresFilesAnIndependentReaderListsAlike) {
  Bytes image = EmptyVolume();
  const volume::NewFile text{"hello.text", volume::TextKind, volume::EncodeText(Of("BEGIN\nEND.\n")).bytes,
                             fixtures::PascalDate(26, 12, 16)};
  const volume::NewFile code{"PROG.CODE", volume::CodeKind, DataOf(1100, 3), fixtures::PascalDate(99, 7, 4)};
  const volume::NewFile data{"ONE.BYTE", volume::DataKind, Bytes{0x42}, fixtures::PascalDate(39, 12, 31)};
  const volume::NewFile full{"FULL.BLOCK", volume::UntypedKind, DataOf(512, 9), 0};
  for (const auto& file : {text, code, data, full}) Put(image, file);

  std::string name;
  const std::vector<fixtures::VolumeFile> listed = fixtures::ReadPascalDirectory(image, name);
  ASSERT_EQ(listed.size(), 4u);
  const std::vector<volume::NewFile> put = {text, code, data, full};
  for (std::size_t i = 0; i < put.size(); ++i) {
    EXPECT_EQ(listed[i].name, volume::VolumeFileName(put[i].name));
    EXPECT_EQ(listed[i].kind, put[i].kind);
    EXPECT_EQ(listed[i].date, put[i].date);
    const std::size_t length = listed[i].contents.size() - 512 + static_cast<std::size_t>(listed[i].lastBlockBytes);
    ASSERT_EQ(length, put[i].contents.size()) << put[i].name;
    EXPECT_TRUE(std::equal(put[i].contents.begin(), put[i].contents.end(), listed[i].contents.begin()));
    // Nothing after the file's end in its last block.
    EXPECT_TRUE(std::all_of(listed[i].contents.begin() + static_cast<std::ptrdiff_t>(length), listed[i].contents.end(),
                            [](std::uint8_t b) { return b == 0; }));
  }
  EXPECT_EQ(volume::PutFile(image, Data("ONE.BYTE", 5), volume::Placement::FirstFit, false).failure,
            volume::EditFailure::NameTaken);
  EXPECT_EQ(volume::PutFile(image, Data("empty", 0), volume::Placement::FirstFit, false).failure,
            volume::EditFailure::BadFile);
  EXPECT_EQ(volume::PutFile(image, Data("BAD:NAME", 5), volume::Placement::FirstFit, false).failure,
            volume::EditFailure::BadName);
}

TEST(PutFile, ReplacesOnlyWhenAskedAndLeavesNoGarbage) {
  Bytes image = EmptyVolume();
  Put(image, Data("OLD", 3000, 1));
  Put(image, Data("AFTER", 512, 2));
  // The blocks the old file held still carry its bytes; a replacement must not show them.
  ASSERT_TRUE(volume::PutFile(image, Data("old", 700, 5), volume::Placement::FirstFit, true).Ok());
  const volume::StoredFiles files = volume::ReadStoredFiles(image);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("OLD").bytes, DataOf(700, 5));
  EXPECT_EQ(Entry(image, "OLD").firstBlock, 6);
  EXPECT_TRUE(
      std::all_of(image.begin() + 6 * 512 + 700, image.begin() + 8 * 512, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(files.at("AFTER").bytes, DataOf(512, 2));
}

TEST(PutFile, TakesTheFirstGapThatFitsOrTheLargest) {
  // Gaps after crafting: 2 blocks at 7-8, 3 blocks at 10-12, 5 blocks at 14-18, then the rest.
  Bytes image = EmptyVolume();
  for (const auto& [name, blocks] : std::vector<std::pair<std::string, int>>{
           {"A", 1}, {"G1", 2}, {"B", 1}, {"G2", 3}, {"C", 1}, {"G3", 5}, {"D", 1}}) {
    Put(image, Data(name, static_cast<std::size_t>(blocks) * 512));
  }
  for (const char* gap : {"G1", "G2", "G3"}) ASSERT_TRUE(volume::RemoveFile(image, gap).Ok());
  struct Case {
    std::size_t bytes;
    volume::Placement placement;
    int firstBlock;
  };
  const std::vector<Case> cases = {
      {1024, volume::Placement::FirstFit, 7},  {1025, volume::Placement::FirstFit, 10},
      {2560, volume::Placement::FirstFit, 14}, {2561, volume::Placement::FirstFit, 20},
      {100, volume::Placement::BestFit, 20},
  };
  for (const Case& c : cases) {
    Bytes copy = image;
    Put(copy, Data("NEW", c.bytes), c.placement);
    EXPECT_EQ(Entry(copy, "NEW").firstBlock, c.firstBlock) << c.bytes;
    EXPECT_TRUE(
        volume::VerifyChange(image, copy,
                             [&] {
                               volume::StoredFiles expected = volume::ReadStoredFiles(image);
                               expected["NEW"] = {volume::DataKind, fixtures::PascalDate(26, 1, 2), DataOf(c.bytes, 1)};
                               return expected;
                             }())
            .empty());
  }
}

TEST(PutFile, RefusesWhenTheVolumeOrTheDirectoryIsFull) {
  Bytes image = EmptyVolume();
  Put(image, Data("BIG", 270 * 512));
  Put(image, Data("GAP", 2 * 512));
  Put(image, Data("LAST", 2 * 512));
  ASSERT_TRUE(volume::RemoveFile(image, "GAP").Ok());
  const Bytes before = image;
  const volume::EditOutcome noRoom = volume::PutFile(image, Data("THREE", 1025), volume::Placement::FirstFit, false);
  EXPECT_EQ(noRoom.failure, volume::EditFailure::NoRoom);
  EXPECT_EQ(noRoom.message, "THREE needs 3 blocks; the largest gap is 2 blocks");
  EXPECT_EQ(image, before);
  Put(image, Data("TWO", 1024));
  EXPECT_EQ(volume::FreeBlocks(*volume::ReadDirectory(image), 280), 0);

  Bytes many = EmptyVolume();
  for (int i = 1; i <= 77; ++i) Put(many, Data("F" + std::to_string(i), 1, i));
  EXPECT_TRUE(volume::CheckDirectory(*volume::ReadDirectory(many), 280).empty());
  const Bytes full = many;
  EXPECT_EQ(volume::PutFile(many, Data("F78", 1), volume::Placement::FirstFit, false).failure,
            volume::EditFailure::DirectoryFull);
  EXPECT_EQ(many, full);
  EXPECT_TRUE(volume::PutFile(many, Data("F77", 9), volume::Placement::FirstFit, true).Ok());
}

TEST(RemoveAndRename, ChangeOnlyTheirEntry) {
  Bytes image = EmptyVolume();
  Put(image, Data("A", 600, 1));
  Put(image, Data("B", 600, 2));
  Put(image, Data("C", 600, 3));
  const volume::StoredFiles before = volume::ReadStoredFiles(image);

  Bytes removed = image;
  ASSERT_TRUE(volume::RemoveFile(removed, "b").Ok());
  volume::StoredFiles expected = before;
  expected.erase("B");
  EXPECT_TRUE(volume::VerifyChange(image, removed, expected).empty());
  // The slot the lower count frees is cleared: no removed entry lingers past the count.
  EXPECT_TRUE(std::all_of(removed.begin() + 2 * 512 + 3 * 26, removed.begin() + 2 * 512 + 4 * 26,
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(volume::RemoveFile(removed, "B").failure, volume::EditFailure::NotFound);

  Bytes renamed = image;
  ASSERT_TRUE(volume::RenameFile(renamed, "A", "new.name").Ok());
  expected = before;
  expected["NEW.NAME"] = expected["A"];
  expected.erase("A");
  EXPECT_TRUE(volume::VerifyChange(image, renamed, expected).empty());
  EXPECT_EQ(volume::RenameFile(renamed, "B", "C").failure, volume::EditFailure::NameTaken);
  EXPECT_EQ(volume::RenameFile(renamed, "B", "C=").failure, volume::EditFailure::BadName);
  EXPECT_EQ(volume::RenameFile(renamed, "A", "D").failure, volume::EditFailure::NotFound);
  EXPECT_TRUE(volume::RenameFile(renamed, "c", "c").Ok());
}

TEST(Crunch, ClosesEveryGapAndKeepsEveryFile) {
  Bytes image = EmptyVolume();
  for (int i = 0; i < 12; ++i) Put(image, Data("F" + std::to_string(i), static_cast<std::size_t>(300 + i * 700), i));
  for (const char* gone : {"F0", "F3", "F4", "F8", "F11"}) ASSERT_TRUE(volume::RemoveFile(image, gone).Ok());
  Put(image, Data("SMALL", 10, 99));  // into the first gap, before files that will move
  const volume::StoredFiles before = volume::ReadStoredFiles(image);
  std::vector<std::string> order;
  const volume::Directory original = *volume::ReadDirectory(image);
  for (const auto& entry : original.entries) order.push_back(entry.name);

  Bytes crunched = image;
  ASSERT_TRUE(volume::Crunch(crunched).Ok());
  EXPECT_TRUE(volume::VerifyChange(image, crunched, before).empty());
  const volume::Directory directory = *volume::ReadDirectory(crunched);
  int next = 6;
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    EXPECT_EQ(directory.entries[i].name, order[i]);
    EXPECT_EQ(directory.entries[i].firstBlock, next);
    next = directory.entries[i].nextBlock;
  }
  EXPECT_EQ(volume::FreeGaps(directory, 280).size(), 1u);
  EXPECT_TRUE(std::all_of(crunched.begin() + next * 512, crunched.end(), [](std::uint8_t b) { return b == 0; }));

  Bytes overlapping = image;
  fixtures::PutDirectoryWord(overlapping, 2, 0, 6);
  const Bytes broken = overlapping;
  EXPECT_EQ(volume::Crunch(overlapping).failure, volume::EditFailure::BadDirectory);
  EXPECT_EQ(overlapping, broken);
}

// Bad-block files mark blocks no file may use: crunch leaves them where they are and packs the
// others around them, each file before one when it fits in the room left there.
TEST(Crunch, PacksTheFilesAroundBadBlocks) {
  struct Placed {
    std::string name;
    int kind;
    int first;
    int blocks;
  };
  struct Case {
    const char* what;
    std::vector<Placed> before;
    std::vector<int> firstsAfter;  // in the order of `before`
    int moved;
  };
  const std::vector<Case> cases = {
      {"files go before and after",
       {{"A", 5, 6, 2},
        {"C", 5, 10, 3},
        {"BAD", 1, 13, 1},
        {"D", 5, 14, 2},
        {"E", 2, 20, 5},
        {"BAD2", 1, 26, 1},
        {"F", 3, 30, 2}},
       {6, 8, 13, 11, 14, 26, 19},
       4},
      {"no room before", {{"A", 5, 6, 2}, {"BAD", 1, 9, 1}, {"C", 5, 12, 3}}, {6, 9, 10}, 1},
      {"bad blocks first", {{"BAD", 1, 6, 2}, {"A", 5, 20, 1}}, {6, 8}, 1},
      {"nothing to move", {{"A", 5, 6, 1}, {"BAD", 1, 7, 1}, {"B", 5, 8, 1}}, {6, 7, 8}, 0},
  };
  for (const Case& c : cases) {
    std::vector<fixtures::VolumeFile> files;
    for (const Placed& p : c.before) {
      Bytes contents(static_cast<std::size_t>(p.blocks) * 512);
      for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<std::uint8_t>(p.first + i / 512);
      files.push_back({p.name, p.kind, contents, 512, fixtures::PascalDate(86, 12, 15), p.first});
    }
    Bytes image = fixtures::BuildPascalVolume("BAD", files, 100);
    for (int block = 6; block < 100; ++block) {  // free blocks hold old bytes, to be zeroed
      bool used = false;
      for (const Placed& p : c.before) used |= block >= p.first && block < p.first + p.blocks;
      if (!used) std::fill_n(image.begin() + block * 512, 512, 0xEE);
    }
    const volume::StoredFiles stored = volume::ReadStoredFiles(image);
    Bytes crunched = image;
    int moved = -1;
    ASSERT_TRUE(volume::Crunch(crunched, &moved).Ok()) << c.what;
    EXPECT_EQ(moved, c.moved) << c.what;
    EXPECT_EQ(volume::VerifyChange(image, crunched, stored), std::vector<std::string>{}) << c.what;
    const volume::Directory directory = *volume::ReadDirectory(crunched);
    for (std::size_t i = 0; i < c.before.size(); ++i) {
      const volume::DirectoryEntry* entry = volume::FindEntry(directory, c.before[i].name);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->firstBlock, c.firstsAfter[i]) << c.what << " " << c.before[i].name;
    }
    for (const volume::FreeGap& gap : volume::FreeGaps(directory, 100)) {
      EXPECT_TRUE(std::all_of(crunched.begin() + gap.firstBlock * 512, crunched.begin() + gap.nextBlock * 512,
                              [](std::uint8_t b) { return b == 0; }))
          << c.what << " gap at " << gap.firstBlock;
    }
  }
}

// Every change writes the directory in both places, so a duplicate stays in step (and one out of
// step is put back in step), and no file goes into the copy's blocks.
TEST(Changes, WriteTheDuplicateDirectoryToo) {
  Bytes base = fixtures::BuildPascalVolume(
      "TWIN", {{"A", 5, Bytes(1024, 1), 512, fixtures::PascalDate(86, 12, 15), 12}, {"B", 5, Bytes(512, 2)}});
  fixtures::DuplicateTheDirectory(base);
  struct Change {
    const char* what;
    bool (*apply)(Bytes&);
  };
  const std::vector<Change> changes = {
      {"put",
       [](Bytes& v) { return volume::PutFile(v, Data("NEW", 700, 3), volume::Placement::FirstFit, false).Ok(); }},
      {"rm", [](Bytes& v) { return volume::RemoveFile(v, "A").Ok(); }},
      {"rename", [](Bytes& v) { return volume::RenameFile(v, "B", "C").Ok(); }},
      {"crunch", [](Bytes& v) { return volume::Crunch(v).Ok(); }},
  };
  for (const bool outOfStep : {false, true}) {
    for (const Change& c : changes) {
      Bytes image = base;
      if (outOfStep) image[6 * 512 + 26 + 7] = 'Z';
      ASSERT_TRUE(c.apply(image)) << c.what;
      EXPECT_TRUE(std::equal(image.begin() + 2 * 512, image.begin() + 6 * 512, image.begin() + 6 * 512)) << c.what;
      const volume::Directory directory = *volume::ReadDirectory(image);
      EXPECT_TRUE(volume::CheckDirectory(directory, 280).empty()) << c.what;
      for (const volume::DirectoryEntry& entry : directory.entries) EXPECT_GE(entry.firstBlock, 10) << c.what;
    }
  }
}

TEST(VerifyChange, FindsEveryWayAChangeCanGoWrong) {
  Bytes image = EmptyVolume();
  Put(image, Data("A", 600, 1));
  Put(image, Data("B", 600, 2));
  const volume::StoredFiles files = volume::ReadStoredFiles(image);
  EXPECT_TRUE(volume::VerifyChange(image, image, files).empty());

  Bytes flipped = image;
  flipped[7 * 512 + 1] ^= 1;  // inside A's last block
  EXPECT_EQ(volume::VerifyChange(image, flipped, files), std::vector<std::string>{"A does not read back as written"});
  volume::StoredFiles more = files;
  more["C"] = {};
  EXPECT_EQ(volume::VerifyChange(image, image, more), std::vector<std::string>{"C is missing"});
  volume::StoredFiles fewer = files;
  fewer.erase("B");
  EXPECT_EQ(volume::VerifyChange(image, image, fewer), std::vector<std::string>{"B should not be there"});
  Bytes overlap = image;
  fixtures::PutDirectoryWord(overlap, 2, 0, 7);
  EXPECT_FALSE(volume::VerifyChange(image, overlap, volume::ReadStoredFiles(overlap)).empty());
  // A problem the volume already had is not held against the change.
  EXPECT_TRUE(volume::VerifyChange(overlap, overlap, volume::ReadStoredFiles(overlap)).empty());
}

TEST(EditSequence, RandomSequencesKeepTheVolumeSound) {
  std::mt19937 random(15);
  for (int run = 0; run < 200; ++run) {
    Bytes steps(static_cast<std::size_t>(random() % 400));
    for (std::uint8_t& b : steps) b = static_cast<std::uint8_t>(random());
    EXPECT_EQ(fixtures::CheckEditSequence(steps.data(), steps.size()), "") << "run " << run;
  }
}

}  // namespace
