// Finding a name ignoring letter case on a case-sensitive file system: the comparison of one name
// with another's upper case, read on the fly, and the lookups through a folder's kept names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/case_folding.h"
#include "platform/files/folder_index.h"
#include "platform/files/record_file.h"
#include "tests/support/code_of.h"
#include "tests/support/disk_images.h"

using platform::TRecordFile;
using platform::os::FoldCase;
using platform::os::FoldedHash;
using platform::os::MatchesFolded;
namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::CodeOf;

namespace {

TEST(CaseFolding, ANameMatchesWhereItsUpperCaseEqualsTheTypedNamesOne) {
  struct Case {
    const char* entry;
    const char* typed;
    bool matches;
  };
  const Case cases[] = {
      {"disk.dsk", "DISK.DSK", true},
      {"Disk.Dsk", "dISK.dSK", true},
      {"", "", true},
      {"disk.dsk", "DISK.DSKX", false},  // a prefix
      {"disk.dsk", "DISK.DS", false},    // longer
      {"abcd", "ABCE", false},           // differs last
      {"a", "", false},
      // Turkish: dotless ı upper-cases to I; dotted İ stays itself and i becomes plain I.
      {"d\xC4\xB1sk", "DISK", true},
      {"disk", "D\xC4\xB0SK", false},
      {"d\xC4\xB0sk", "D\xC4\xB0SK", true},
      {"d\xC4\xB1sk", "d\xC4\xB0sk", false},
      // German: ß has no single upper-case letter and capital ẞ is a letter of its own.
      {"stra\xC3\x9F\x65", "STRASSE", false},               // straße
      {"stra\xC3\x9F\x65", "STRA\xC3\x9F\x45", true},       // STRAßE
      {"stra\xC3\x9F\x65", "STRA\xE1\xBA\x9E\x45", false},  // STRAẞE
      // Greek: both small sigmas upper-case to Σ.
      {"\xCF\x83", "\xCF\x82", true},
      {"\xCF\x82", "\xCE\xA3", true},
      {"\xCE\xA3", "\xCF\x83", true},
      // Different byte lengths: long ſ (2 bytes) is S; the Kelvin sign (3 bytes) is no K.
      {"\xC5\xBF", "s", true},
      {"\xC5\xBF", "S", true},
      {"k", "\xE2\x84\xAA", false},
      {"\xE2\x84\xAA", "K", false},
      {"\xC3\xBF", "\xC5\xB8", true},  // ÿ and Ÿ: two bytes each, far apart
      // The edges of each length, and a four-byte letter with its own upper case.
      {"\xDF\xBF", "\xDF\xBF", true},
      {"\xE0\xA0\x80", "\xE0\xA0\x80", true},
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", true},  // Deseret 𐐨 and 𐐀
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", true},
      // Not UTF-8: overlong forms, a cut sequence, a lone continuation byte, a surrogate, past
      // Unicode. Such a name matches nothing ignoring case, not even its own bytes.
      {"\xC1\x8Eotes", "NOTES", false},
      {"\xE0\x81\x8Eotes", "NOTES", false},
      {"notes\xC0\xAEtxt", "NOTES.TXT", false},
      {"abc\xE2\x82", "ABC", false},
      {"x\x80", "X", false},
      {"\xED\xA0\x80", "\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", false},
      {"\xFF", "\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.typed);
    const auto folded = FoldCase(c.typed);
    const bool matches = folded && MatchesFolded(c.entry, *folded);
    EXPECT_EQ(matches, c.matches);
    // The whole-string upper cases agree, and so do the hashes the folder index files names by.
    EXPECT_EQ(folded && FoldCase(c.entry) == folded, c.matches);
    if (c.matches) {
      EXPECT_EQ(FoldedHash(c.entry), FoldedHash(*folded));
    }
  }
}

// Whether kept names may answer: times in seconds; the stamp is the folder's when read, unless
// `changedSince` gives the one it has now.
TEST(FolderStamps, KeptNamesServeUntilTheFolderChangesOrWhileTheyMayHaveMissedAChange) {
  using platform::os::TFolderStamp;
  const auto at = [](double seconds) {
    return timespec{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
  };
  const auto stamp = [&](double modified, double changed, ino_t inode = 7) {
    TFolderStamp result;
    result.device = 1;
    result.inode = inode;
    result.modified = at(modified);
    result.changed = at(changed);
    return result;
  };
  struct Case {
    const char* what;
    TFolderStamp indexed;
    double readAt;
    TFolderStamp current;
    double now;
    bool serves;
  };
  const Case cases[] = {
      {"settled: read 3 s after the last change", stamp(100, 100), 103, stamp(100, 100), 5000, true},
      {"changed since", stamp(100, 100), 103, stamp(200, 200), 5000, false},
      {"modification time set back, change time moved", stamp(100, 100), 103, stamp(100, 101), 103.5, false},
      {"another folder in its place", stamp(100, 100), 103, stamp(100, 100, 8), 103.5, false},
      {"unsettled: read in the second after the change", stamp(100, 100), 101, stamp(100, 100), 102.5, true},
      {"unsettled by its change time, the clock now past it", stamp(98, 100), 101.5, stamp(98, 100), 103.2, false},
      {"unsettled, the clock now past the change", stamp(100, 100), 101, stamp(100, 100), 103, false},
      {"extended by this program just now", stamp(110, 110), 109, stamp(110, 110), 111, true},
      {"extended all along, its reading 3 s old", stamp(112, 112), 109, stamp(112, 112), 112.5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::os::MayServe(c.indexed, at(c.readAt), c.current, at(c.now)), c.serves) << c.what;
  }
}

// Each file a test writes holds records of its own byte, so a read shows which file a name reached.
class CaseLookupTest : public ::testing::Test {
 protected:
  std::string In(const std::string& name) const { return temp.Path().string() + "/" + name; }

  void Write(const std::string& name, std::uint8_t stamp) { fixtures::WriteFile(In(name), Bytes(256, stamp)); }

  // The byte of the file `typed` opens, or minus the code it fails with.
  int Opened(const std::string& typed) {
    TRecordFile file;
    std::uint8_t record[256] = {};
    const int code = CodeOf([&] {
      file.OpenForReading(typed);
      file.Position(0);
      file.ReadRecord(record);
      file.Close();
    });
    return code != 0 ? -code : record[0];
  }

  // Creates `typed` and writes one record of `stamp` into it.
  void Create(const std::string& typed, std::uint8_t stamp) {
    TRecordFile file;
    const Bytes record(256, stamp);
    file.Create(typed);
    file.Position(0);
    file.WriteRecord(record.data());
    file.Close();
  }

  // What `folder` holds, subfolders' entries too, relative to it.
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      names.push_back(entry.path().lexically_relative(folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fixtures::TempFolder temp;
};

TEST_F(CaseLookupTest, AFolderLookedUpAgainAnswersAsItsFirstReadingDid) {
  struct Case {
    std::vector<std::string> files;  // written with the bytes 1, 2, ...
    std::string typed;
    int opened;                      // the byte read, or minus the code
    std::vector<std::string> after;  // what the folder holds after creating the typed name
  };
  const Case cases[] = {
      {{"disk.dsk", "other.dsk"}, "disk.dsk", 1, {"disk.dsk", "other.dsk"}},
      {{"other.dsk", "disk.dsk"}, "DISK.DSK", 2, {"disk.dsk", "other.dsk"}},
      {{"Twin.dsk", "twin.dsk"}, "TWIN.DSK", -2, {"TWIN.DSK", "Twin.dsk", "twin.dsk"}},
      {{"Twin.dsk", "twin.dsk"}, "twin.dsk", 2, {"Twin.dsk", "twin.dsk"}},
      {{"other.dsk"}, "DISK.DSK", -2, {"DISK.DSK", "other.dsk"}},
      {{"Sub/disk.dsk"}, "SUB/DISK.DSK", 1, {"Sub", "Sub/disk.dsk"}},
  };
  int folder = 0;
  for (const Case& c : cases) {
    const fs::path path = temp.Path() / std::to_string(++folder);
    fs::create_directory(path);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      fs::create_directories((path / c.files[i]).parent_path());
      fixtures::WriteFile((path / c.files[i]).string(), Bytes(256, static_cast<std::uint8_t>(i + 1)));
    }
    const std::string typed = path.string() + "/" + c.typed;
    SCOPED_TRACE(typed);
    EXPECT_EQ(Opened(typed), c.opened);
    EXPECT_EQ(Opened(typed), c.opened) << "looked up again";
    Create(typed, 0x77);
    EXPECT_EQ(Names(path), c.after);
    EXPECT_EQ(Opened(typed), 0x77);
  }
}

TEST_F(CaseLookupTest, AnEntryRemovedOrRenamedAfterItWasFoundIsFoundNoMore) {
  Write("disk.dsk", 1);
  EXPECT_EQ(Opened(In("DISK.DSK")), 1);
  fs::rename(In("disk.dsk"), In("moved.dsk"));
  EXPECT_EQ(Opened(In("DISK.DSK")), -2);
  EXPECT_EQ(Opened(In("MOVED.DSK")), 1);
  fs::remove(In("moved.dsk"));
  EXPECT_EQ(Opened(In("MOVED.DSK")), -2);
  Create(In("MOVED.DSK"), 3);
  EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"MOVED.DSK"});
}

// Another program adds a name and the folder's modification time is set back to what it was, as a
// change within one tick of a coarse clock leaves it: the folder's change time still moves.
TEST_F(CaseLookupTest, ANameAddedWithoutMovingTheFoldersModificationTimeIsStillSeen) {
  Write("disk.dsk", 1);
  EXPECT_EQ(Opened(In("DISK.DSK")), 1);
  struct stat before {};
  ASSERT_EQ(stat(temp.Path().c_str(), &before), 0);
  const auto addBehindTheIndex = [&](const std::string& name, std::uint8_t stamp) {
    Write(name, stamp);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, temp.Path().c_str(), times, 0), 0);
  };
  // A new name of a case the index never saw: creating by it empties that file, makes no other.
  addBehindTheIndex("late.vol", 2);
  Create(In("LATE.VOL"), 3);
  EXPECT_EQ(Names(temp.Path()), (std::vector<std::string>{"disk.dsk", "late.vol"}));
  EXPECT_EQ(Opened(In("late.vol")), 3);
  // A second case of a name found before: the name is now ambiguous.
  addBehindTheIndex("Disk.dsk", 4);
  EXPECT_EQ(Opened(In("DISK.DSK")), -2);
  Create(In("DISK.DSK"), 5);
  EXPECT_EQ(Opened(In("disk.dsk")), 1);
  EXPECT_EQ(Opened(In("Disk.dsk")), 4);
  EXPECT_EQ(Opened(In("DISK.DSK")), 5);
}

// A batch: sources opened by upper-case names of lower-case files, each converted to a new name,
// in more folders than are kept indexed. A new name is found by its other cases at once.
TEST_F(CaseLookupTest, NamesCreatedInABatchAreFoundByEveryCase) {
  constexpr int kFolders = 18;
  constexpr int kRounds = 5;
  for (int f = 0; f < kFolders; ++f) {
    fs::create_directory(temp.Path() / std::to_string(f));
    Write(std::to_string(f) + "/disk.dsk", static_cast<std::uint8_t>(200 + f));
  }
  for (int round = 0; round < kRounds; ++round) {
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = In(std::to_string(f)) + "/";
      const std::string out = "OUT" + std::to_string(round) + ".VOL";
      SCOPED_TRACE(folder + out);
      ASSERT_EQ(Opened(folder + "DISK.DSK"), 200 + f);
      Create(folder + out, static_cast<std::uint8_t>(round));
      Create(folder + "out" + std::to_string(round) + ".vol", static_cast<std::uint8_t>(round + 100));
      ASSERT_EQ(Opened(folder + "Out" + std::to_string(round) + ".Vol"), round + 100);
    }
  }
  std::vector<std::string> expected = {"disk.dsk"};
  for (int round = 0; round < kRounds; ++round) expected.push_back("OUT" + std::to_string(round) + ".VOL");
  std::sort(expected.begin(), expected.end());
  for (int f = 0; f < kFolders; ++f) EXPECT_EQ(Names(temp.Path() / std::to_string(f)), expected) << f;
}

}  // namespace
