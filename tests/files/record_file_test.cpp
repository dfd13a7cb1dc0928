// The record-file layer: states, codes and messages, name interpretation, refusals, the fault seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/files/record_file.h"
#include "tests/support/code_of.h"
#include "tests/support/disk_images.h"
#include "tests/support/faulty_files.h"
#include "tests/support/os_expectations.h"
#include "tests/support/upper.h"

using platform::EInOutError;
using platform::TRecordFile;
namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::CodeOf;
using fixtures::Upper;

namespace {

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image = fixtures::StampedImage(1024);
    source = temp / "disk.dsk";
    fixtures::WriteFile(source, image);
  }
  void TearDown() override {
    fixtures::fault::Disarm();
    EXPECT_EQ(fixtures::ReadFile(source), image) << "the source image must never change";
  }

  fixtures::TempFolder temp;
  Bytes image;
  std::string source;
};

TEST(IoErrorMessages, CodesChooseTheirMessages) {
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {103, "I/O error 103"},
      {32, "I/O error 32"},
      {0, "I/O error 0"},
      {-7, "I/O error -7"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(platform::IoErrorMessage(code), message);
    EXPECT_STREQ(EInOutError(code).what(), message);
    EXPECT_EQ(EInOutError(code).ErrorCode(), code);
  }
}

TEST_F(RecordFileTest, ClosedVariableRefusesPositionReadAndCloseWith103) {
  TRecordFile file;
  std::uint8_t record[256];
  EXPECT_EQ(CodeOf([&] { file.Position(0); }), 103);
  EXPECT_EQ(CodeOf([&] { file.ReadRecord(record); }), 103);
  EXPECT_EQ(CodeOf([&] { file.WriteRecord(record); }), 103);
  EXPECT_EQ(CodeOf([&] { file.Close(); }), 103);
  file.OpenForReading(source);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(CodeOf([&] { file.Close(); }), 103);
}

TEST_F(RecordFileTest, ReadsRecordsWhereverPositionedAndFailsPastTheEnd) {
  TRecordFile file;
  file.OpenForReading(source);
  std::uint8_t record[256];
  file.Position(3);
  file.ReadRecord(record);
  EXPECT_TRUE(std::equal(record, record + 256, image.begin() + 768));
  file.Position(1);
  file.ReadRecord(record);
  EXPECT_TRUE(std::equal(record, record + 256, image.begin() + 256));
  file.Position(100);  // beyond the end is accepted; the read fails
  EXPECT_EQ(CodeOf([&] { file.ReadRecord(record); }), 100);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(CodeOf([&] { file.Position(-1); }), 131) << "a place before the start: negative seek";
}

TEST_F(RecordFileTest, ReadingAPartialRecordIsReadBeyondEndOfFile) {
  fixtures::WriteFile(temp / "short.dsk", Bytes(300, 7));
  TRecordFile file;
  file.OpenForReading(temp / "short.dsk");
  std::uint8_t record[256];
  file.Position(0);
  file.ReadRecord(record);
  EXPECT_EQ(CodeOf([&] { file.ReadRecord(record); }), 100);
}

TEST_F(RecordFileTest, CreateEmptiesAnExistingFileAndWritesAtRecordPlaces) {
  const std::string dest = temp / "out.vol";
  fixtures::WriteFile(dest, Bytes(5000, 0xEE));
  TRecordFile file;
  file.Create(dest);
  EXPECT_EQ(fs::file_size(dest), 0u);
  const Bytes ones(256, 1);
  file.Position(1);
  file.WriteRecord(ones.data());
  file.Close();
  Bytes expected(256, 0);
  expected.insert(expected.end(), ones.begin(), ones.end());
  EXPECT_EQ(fixtures::ReadFile(dest), expected);
}

TEST_F(RecordFileTest, OpeningAnOpenVariableClosesTheFileItHeldFirst) {
  TRecordFile file;
  file.OpenForReading(source);
  file.OpenForReading(source);
  file.OpenForReading(source);
  EXPECT_TRUE(fixtures::os::HeldOpen(source));
  file.Close();
  EXPECT_FALSE(fixtures::os::HeldOpen(source)) << "every reopening closed the file it held";
  file.OpenForReading(source);
  // A failed open of an open variable leaves it closed.
  EXPECT_EQ(CodeOf([&] { file.OpenForReading(temp / "missing.dsk"); }), 2);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(fixtures::os::HeldOpen(source));
}

TEST_F(RecordFileTest, OpenFailuresMapToTheirCodes) {
  fs::create_directory(temp.Path() / "folder");
  fixtures::WriteFile(temp / "readonly.dsk", image);
  // No write bit on POSIX, the read-only attribute on Windows: refused even to root and under Wine.
  fs::permissions(temp.Path() / "readonly.dsk", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string tooLong = temp / std::string(300, 'a');
  const std::pair<std::string, int> cases[] = {
      {temp / "missing.dsk", 2},
      {temp / "nofolder/disk.dsk", 3},
      {temp / "disk.dsk/inner.dsk", 3},  // a file used as a folder
      {"", 3},
      {std::string("disk\0.dsk", 9), 3},
      {tooLong, 3},
      {temp / "readonly.dsk", 5},  // no write bit: refused even to root
      {temp / "folder", 5},
  };
  for (const auto& testCase : cases) {
    // Named copies rather than a structured binding: clang 14 cannot capture a binding in a lambda.
    const std::string& name = testCase.first;
    const int code = testCase.second;
    TRecordFile file;
    EXPECT_EQ(CodeOf([&] { file.OpenForReading(name); }), code) << name;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(CodeOf([&] { file.Create(name); }), code == 2 ? 0 : code) << name;
  }
  EXPECT_TRUE(fs::exists(temp / "missing.dsk")) << "create makes a missing file";
}

TEST_F(RecordFileTest, OtherProgramsMayShareAnOpenFileButAnUnsharedHoldRefusesIt) {
  const std::string dest = temp / "held.vol";
  TRecordFile file;
  file.OpenForReading(source);
  EXPECT_TRUE(fixtures::os::ForeignHold(source, true).Held()) << "others may read and write the open source";
  file.Create(dest);
  EXPECT_TRUE(fixtures::os::ForeignHold(dest, true).Held()) << "others may read and write the open destination";
  file.Close();

  fixtures::WriteFile(dest, Bytes(512, 4));
  const int refusal = fixtures::os::SharingViolationCode;
  {
    const fixtures::os::ForeignHold exclusive(dest, false);
    ASSERT_TRUE(exclusive.Held());
    EXPECT_EQ(CodeOf([&] { file.OpenForReading(dest); }), refusal);
    EXPECT_EQ(file.IsOpen(), refusal == 0);
    EXPECT_EQ(CodeOf([&] { file.Create(dest); }), refusal);
    EXPECT_EQ(file.IsOpen(), refusal == 0);
  }
  if (refusal != 0) EXPECT_EQ(fixtures::ReadFile(dest), Bytes(512, 4)) << "a refused create empties nothing";
}

TEST_F(RecordFileTest, NamesUpToTheLimitAreTakenAndLongerOnesRefused) {
  std::string base = temp.Path().string() + "/";
  const std::string atLimit = base + std::string(platform::MaxNameLength - base.size(), 'n');
  ASSERT_EQ(atLimit.size(), 259u);
  TRecordFile file;
  EXPECT_EQ(CodeOf([&] { file.Create(atLimit); }), 0);
  EXPECT_EQ(CodeOf([&] { file.Create(atLimit + "x"); }), 3);
  EXPECT_FALSE(fs::exists(atLimit + "x"));
}

TEST_F(RecordFileTest, NamesAreReadAsTheWindowsFileApiReadsThem) {
  fs::create_directories(temp.Path() / "Apple Disks");
  fixtures::WriteFile(temp / "Apple Disks/scratch.dsk", image);
  const std::string upper = Upper(temp.Path().string());
  // A drive letter is added where the temporary folder has none of its own.
  std::string windowsStyle = (temp.Path().has_root_name() ? "" : "C:") + upper + "\\APPLE DISKS\\SCRATCH.DSK";
  std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
  const std::string names[] = {
      upper + "/APPLE DISKS/SCRATCH.DSK",
      windowsStyle,
      temp.Path().string() + "/apple disks/Scratch.Dsk",
      temp.Path().string() + "//Apple Disks/./scratch.dsk",
  };
  for (const std::string& name : names) {
    TRecordFile file;
    EXPECT_EQ(CodeOf([&] { file.OpenForReading(name); }), 0) << name;
    std::uint8_t record[256];
    file.Position(1);
    file.ReadRecord(record);
    EXPECT_TRUE(std::equal(record, record + 256, image.begin() + 256)) << name;
  }
  EXPECT_EQ(CodeOf([] { TRecordFile().OpenForReading("C:\\NOPE\\TEMP.VOL"); }), 3);
}

TEST_F(RecordFileTest, TrailingDotsAndSpacesAndParentFoldersAreReadBeforeAnythingIsLookedUp) {
  const std::string folder = temp.Path().string() + "\\";
  for (const std::string name : {"disk.dsk.", "DISK.DSK  ", "disk.dsk. . ", "nosuch\\..\\disk.dsk", "disk.dsk \\."}) {
    TRecordFile file;
    EXPECT_EQ(CodeOf([&] { file.OpenForReading(folder + name); }), 0) << name;
    std::uint8_t record[256];
    file.Position(1);
    file.ReadRecord(record);
    EXPECT_TRUE(std::equal(record, record + 256, image.begin() + 256)) << name;
  }
  TRecordFile file;
  file.Create(folder + "OUT.VOL  ");
  file.Close();
  file.Create(folder + "nosuch\\..\\new.vol.");
  file.Close();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OUT.VOL", "disk.dsk", "new.vol"}));
}

TEST_F(RecordFileTest, ANameLeftNamingNoFileIsAnInvalidFilename) {
  const fs::path previous = fs::current_path();
  fs::current_path(temp.Path());
  for (const std::string name : {"   ", "...", "C:", "disk.dsk\\..", ". ."}) {
    TRecordFile file;
    EXPECT_EQ(CodeOf([&] { file.OpenForReading(name); }), 3) << '"' << name << '"';
    EXPECT_EQ(CodeOf([&] { file.Create(name); }), 3) << '"' << name << '"';
    EXPECT_FALSE(file.IsOpen());
  }
  fs::current_path(previous);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1) << "nothing was created";
}

TEST_F(RecordFileTest, NamesOutsideAsciiReachTheFileSystemIntact) {
  // Turkish letters, each case of dotted and dotless i, and an accented letter.
  const std::string name = "D\xC4\xB0sk \xC4\xB1\xC4\x9F\xC3\xBC\xC5\x9F\xC3\xA9.vol";   // Dİsk ığüşé.vol
  const std::string upper = "D\xC4\xB0SK \xC4\xB1\xC4\x9E\xC3\x9C\xC5\x9E\xC3\x89.VOL";  // DİSK ıĞÜŞÉ.VOL
  // Joined as text: a path object would read the name in the system's ANSI code page on Windows.
  const std::string folder = temp.Path().string() + "/";
  const Bytes written(256, 0x6B);
  TRecordFile file;
  file.Create(folder + name);
  file.Position(0);
  file.WriteRecord(written.data());
  file.Close();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.Path())) {
    const std::u8string utf8 = entry.path().filename().u8string();
    names.emplace_back(utf8.begin(), utf8.end());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{name, "disk.dsk"}));
  for (const std::string& typed : {name, upper}) {
    Bytes read(256, 0);
    EXPECT_EQ(CodeOf([&] {
                file.OpenForReading(folder + typed);
                file.Position(0);
                file.ReadRecord(read.data());
                file.Close();
              }),
              0)
        << typed;
    EXPECT_EQ(read, written) << typed;
  }
}

TEST_F(RecordFileTest, CaseMatchingPrefersTheExactNameAndRefusesAmbiguity) {
  if (!fixtures::os::NamesDifferingInCaseAreTwoFiles) GTEST_SKIP() << "names differing in case are one file here";
  fixtures::WriteFile(temp / "Twin.dsk", Bytes(256, 1));
  fixtures::WriteFile(temp / "twin.dsk", Bytes(256, 2));
  std::uint8_t record[256];
  TRecordFile file;
  file.OpenForReading(temp / "Twin.dsk");
  file.Position(0);
  file.ReadRecord(record);
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(CodeOf([&] { file.OpenForReading(temp / "TWIN.DSK"); }), 2);
  // Creating by an ambiguous name makes a third file of the name as typed.
  file.Create(temp / "TWIN.DSK");
  file.Close();
  EXPECT_EQ(fixtures::ReadFile(temp / "twin.dsk"), Bytes(256, 2));
  EXPECT_TRUE(fs::exists(temp / "TWIN.DSK"));
}

TEST_F(RecordFileTest, BytesThatAreNotUtf8NeverMatchANameIgnoringCase) {
  fixtures::WriteFile(temp / "notes.txt", image);
  // Overlong forms of "N" and of "."; decoded leniently they would match "notes.txt".
  const std::string names[] = {"\xC1\x8Eotes.txt", "\xE0\x81\x8Eotes.txt", "\xF0\x80\x81\x8Eotes.txt",
                               "notes\xC0\xAEtxt"};
  for (const std::string& name : names) {
    TRecordFile file;
    EXPECT_EQ(CodeOf([&] { file.OpenForReading(temp / name); }), 2) << name;
  }
}

TEST_F(RecordFileTest, CreatingOverAnExistingFileIgnoresLetterCase) {
  fixtures::WriteFile(temp / "temp.vol", Bytes(512, 9));
  TRecordFile file;
  file.Create(Upper(temp / "temp.vol"));
  file.Close();
  EXPECT_EQ(fs::file_size(temp / "temp.vol"), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 2) << "no second file";
}

TEST_F(RecordFileTest, CreateNeverEmptiesTheFileAnotherVariableHoldsOpen) {
  fs::create_hard_link(source, temp / "hard.dsk");
  std::vector<std::string> names = {"disk.dsk", "./disk.dsk", "DISK.DSK", "hard.dsk",
                                    temp.Path().string() + "/../" + temp.Path().filename().string() + "/disk.dsk"};
  if (fixtures::os::CanMakeSymlinks) {
    fs::create_symlink(source, temp / "link.dsk");
    names.push_back("link.dsk");
  }
  const fs::path previous = fs::current_path();
  fs::current_path(temp.Path());
  TRecordFile held;
  held.OpenForReading(source);
  for (const std::string& name : names) {
    TRecordFile dest;
    EXPECT_EQ(CodeOf([&] { dest.Create(name); }), 5) << name;
    EXPECT_FALSE(dest.IsOpen());
  }
  held.Close();
  fs::current_path(previous);
  // Once the source is closed the name may be created again.
  TRecordFile dest;
  EXPECT_EQ(CodeOf([&] { dest.Create(temp / "other.vol"); }), 0);
}

TEST_F(RecordFileTest, FaultSeamFailsTheChosenOperationAsTheOsWould) {
  using fixtures::fault::Operation;
  struct Case {
    fixtures::fault::Fault fault;
    int code;
  };
  const Case cases[] = {
      {{Operation::Open, 1, fixtures::os::NoSuchFileError, -1}, 2},
      {{Operation::Open, 1, fixtures::os::TooManyOpenFilesError, -1}, 4},
      {{Operation::Create, 1, fixtures::os::AccessDeniedError, -1}, 5},
      {{Operation::Read, 1, 0, 10}, 100},
      {{Operation::Write, 1, 0, 255}, 101},
      {{Operation::Write, 1, fixtures::os::DiskFullError, -1}, fixtures::os::DiskFullWriteCode},
      // The same condition gives the same code on every system: the Windows code of it.
      {{Operation::Create, 1, fixtures::os::DiskFullError, -1}, 112},
      {{Operation::Position, 1, fixtures::os::InvalidArgumentError, -1}, 87},
      {{Operation::Read, 1, fixtures::os::DeviceFailureError, -1}, 1117},
      {{Operation::Close, 1, fixtures::os::DeviceFailureError, -1}, 1117},
  };
  for (const Case& c : cases) {
    TRecordFile file;
    std::uint8_t record[256] = {};
    fixtures::fault::Arm(c.fault);
    const int code = CodeOf([&] {
      if (c.fault.kind == Operation::Create || c.fault.kind == Operation::Write)
        file.Create(temp / "faulty.vol");
      else
        file.OpenForReading(source);
      file.Position(0);
      if (c.fault.kind == Operation::Write)
        file.WriteRecord(record);
      else
        file.ReadRecord(record);
      file.Close();
    });
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(fixtures::fault::Fired());
    fixtures::fault::Disarm();
  }
}

TEST_F(RecordFileTest, AFailedCloseStillReleasesTheFile) {
  TRecordFile file;
  file.OpenForReading(source);
  fixtures::fault::Arm({fixtures::fault::Operation::Close, 1, fixtures::os::DeviceFailureError, -1});
  EXPECT_EQ(CodeOf([&] { file.Close(); }), 1117);
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
