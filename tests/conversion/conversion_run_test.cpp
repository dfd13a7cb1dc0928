// The conversion run end to end on real files: placement of every sector, the log and status
// texts, short and odd sources, refusals, and a fault at every file operation of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "conversion/block_transfer.h"
#include "conversion/conversion_run.h"
#include "format/block_place_text.h"
#include "tests/support/disk_images.h"
#include "tests/support/fake_window.h"
#include "tests/support/faulty_files.h"
#include "tests/support/os_expectations.h"
#include "tests/support/upper.h"

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::FakeWindow;
using fixtures::Upper;

namespace {

// The size must not exceed the length of the bytes, since the end iterator is not checked against
// it.
Bytes Prefix(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// The I/O error a run ends with, or 0 when it completes.
int RunAndCatch(FakeWindow& window, std::string* message = nullptr) {
  // Only I/O errors are turned into a code. Any other exception passes through to the test
  // framework and fails the test. The message is left alone when the run completes.
  try {
    RunConversion(window.source, window.destination, window);
  } catch (const platform::EInOutError& error) {
    if (message != nullptr) *message = error.what();
    return error.ErrorCode();
  }
  return 0;
}

// Each test starts with a fresh folder holding a stamped source image. SourceFile and DestFile are
// shared by all tests rather than owned by the fixture, so what a failed run leaves open has to be
// closed here.
class ConversionRunTest : public ::testing::Test {
 protected:
  // The copy kept here is what TearDown compares the file with. A test that needs another source
  // must come through this method, or the final check would fail against the old bytes.
  void UseSource(const Bytes& bytes) {
    sourceBytes = bytes;
    fixtures::WriteFile(source, sourceBytes);
  }
  void SetUp() override { UseSource(fixtures::StampedImage()); }
  void TearDown() override {
    // The fault is disarmed first, so that the closing and the reading back that follow cannot run
    // into one that a test left armed.
    fixtures::fault::Disarm();
    if (SourceFile.IsOpen()) SourceFile.Close();
    if (DestFile.IsOpen()) DestFile.Close();
    EXPECT_EQ(fixtures::ReadFile(source), sourceBytes) << "the source image must never change";
  }

  // The folder must be declared before the two paths, because members are initialised in
  // declaration order and both paths are built from it.
  fixtures::TempFolder temp;
  std::string source = temp / "disk.dsk";
  std::string dest = temp / "temp.vol";
  Bytes sourceBytes;
};

TEST_F(ConversionRunTest, EverySectorLandsInItsBlockAndEveryBlockIsLogged) {
  FakeWindow window(source, dest);
  ASSERT_EQ(RunAndCatch(window), 0);

  EXPECT_EQ(fixtures::ReadFile(dest), fixtures::ExpectedStampedVolume());
  // The log starts with one line of its own, "Memo1", and a run adds one for each of the 280
  // blocks. Block n is therefore at index n + 1.
  ASSERT_EQ(window.log.size(), 281u);
  EXPECT_EQ(window.log[0], "Memo1");
  // Eight blocks make a track, so block 100 is on track 12 with remainder 4. The picks cover both
  // ends of the disk, the step from track 0 to track 1, and a block in the middle.
  const std::pair<int, const char*> lines[] = {{0, "B=0 T=0 S1=0 S2=14"},     {1, "B=1 T=0 S1=13 S2=12"},
                                               {7, "B=7 T=0 S1=1 S2=15"},     {8, "B=8 T=1 S1=0 S2=14"},
                                               {100, "B=100 T=12 S1=7 S2=6"}, {279, "B=279 T=34 S1=1 S2=15"}};
  for (const auto& [block, line] : lines) EXPECT_EQ(window.log[1 + block], line);
  // The record number is the track times 16 plus the first sector: block 100 gives 12 * 16 + 7 =
  // 199, and the last block 34 * 16 + 1 = 545.
  const std::pair<int, const char*> statuses[] = {{0, "T = 0 s=0 rec= 0"},      {1, "T = 0 s=13 rec= 13"},
                                                  {7, "T = 0 s=1 rec= 1"},      {8, "T = 1 s=0 rec= 16"},
                                                  {100, "T = 12 s=7 rec= 199"}, {279, "T = 34 s=1 rec= 545"}};
  // The size is asserted before the loop indexes the history, so a short run stops the test
  // instead of reading past the end.
  ASSERT_EQ(window.statusHistory.size(), 280u);
  for (const auto& [block, status] : statuses) EXPECT_EQ(window.statusHistory[block], status);
  EXPECT_EQ(window.status, "T = 34 s=1 rec= 545");

  EXPECT_EQ(window.messages, std::vector<std::string>{"Disc IMAGE converted, saved in " + dest});
  EXPECT_TRUE(window.browseEnabled);
  EXPECT_FALSE(window.stepperEnabled);
  EXPECT_FALSE(SourceFile.IsOpen());
  EXPECT_FALSE(DestFile.IsOpen());
}

// The volume is built in block order, scattered into the sector order of a disk image and
// converted back. Unlike stamped sectors, this checks that a directory and files spanning several
// blocks survive the trip.
TEST_F(ConversionRunTest, APascalVolumeComesBackByteForByteAndMountable) {
  const std::vector<fixtures::VolumeFile> files = {
      {"SYSTEM.WRK.TEXT", 3,
       fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HELLO, WORLD')", "END."})},
      {"HELLO.CODE", 2, fixtures::PascalCodeFile("HELLO", 3)},
      {"NOTES.TEXT", 3, fixtures::PascalTextFile(std::vector<std::string>(200, "A LINE OF NOTES ABOUT THE DISK"))},
  };
  const Bytes volume = fixtures::BuildPascalVolume("TROVIK", files);
  // This replaces the stamped image that SetUp wrote, both on disk and in the copy checked at the
  // end.
  UseSource(fixtures::ScatterToDosOrder(volume));
  FakeWindow window(source, dest);
  ASSERT_EQ(RunAndCatch(window), 0);

  const Bytes converted = fixtures::ReadFile(dest);
  EXPECT_EQ(converted, volume);
  std::string volumeName;
  // The directory is read from the converted bytes, not from the volume built above, and the
  // volume name comes back through the second argument.
  const auto listed = fixtures::ReadPascalDirectory(converted, volumeName);
  EXPECT_EQ(volumeName, "TROVIK");
  ASSERT_EQ(listed.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(listed[i].name, files[i].name);
    EXPECT_EQ(listed[i].kind, files[i].kind);
    EXPECT_EQ(listed[i].contents, files[i].contents);
  }
}

// A source may be longer than a volume, the rest being ignored, but a short one fails at the first
// block that needs a missing byte. Both sectors of a block are read before either is written, so
// the destination ends at a whole block.
TEST_F(ConversionRunTest, SourcesOfEverySizeConvertOrFailWhereTheirDataEnds) {
  struct Case {
    std::size_t size;
    int failedBlock;  // -1: the run completes
    std::size_t written;
    const char* lastLine;
    const char* status;
  };
  // With 71680 bytes there are 280 records of 256. Block 136 needs records 17 * 16 + 0 = 272,
  // which exists, and 17 * 16 + 14 = 286, which does not. The 136 blocks before it are stored, 136
  // * 512 = 69632 bytes. One missing byte costs as much as a whole missing sector, since a partial
  // record counts as an error.
  const Case cases[] = {
      {143360 + 1000, -1, 143360, "B=279 T=34 S1=1 S2=15", "T = 34 s=1 rec= 545"},
      {143104, 279, 142848, "B=279 T=34 S1=1 S2=15", "T = 34 s=1 rec= 545"},  // one sector short
      {143359, 279, 142848, "B=279 T=34 S1=1 S2=15", "T = 34 s=1 rec= 545"},  // one byte short
      {71680, 136, 69632, "B=136 T=17 S1=0 S2=14", "T = 17 s=0 rec= 272"},
      {0, 0, 0, "B=0 T=0 S1=0 S2=14", "T = 0 s=0 rec= 0"},
  };
  const Bytes expected = fixtures::ExpectedStampedVolume();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    UseSource(fixtures::StampedImage(c.size));
    FakeWindow window(source, dest);
    std::string message;
    const int code = RunAndCatch(window, &message);
    EXPECT_EQ(fixtures::ReadFile(dest), Prefix(expected, c.written));
    EXPECT_EQ(window.log.back(), c.lastLine);
    EXPECT_EQ(window.status, c.status);
    if (c.failedBlock < 0) {
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(window.browseEnabled);
      continue;
    }
    EXPECT_EQ(code, 100);
    EXPECT_EQ(message, "Read beyond end of file");
    // The failing block is already in the log, because its line is written before its sectors are
    // read. That makes "Memo1", the blocks from 0 up to the failing one, and so 2 + failedBlock
    // lines.
    EXPECT_EQ(window.log.size(), 2u + static_cast<std::size_t>(c.failedBlock));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(window.browseEnabled);
    EXPECT_FALSE(window.stepperEnabled);
    // The next case starts with these files still open, so the table also shows that a run can
    // follow a failed one. TearDown closes those of the last case.
    EXPECT_TRUE(SourceFile.IsOpen()) << "a failed run leaves its files open";
    EXPECT_TRUE(DestFile.IsOpen());
  }
}

TEST_F(ConversionRunTest, AnExistingLongerDestinationComesOutExactlyOneVolumeLong) {
  // The old file is more than twice as long as a volume, so any tail that was not cut off would
  // show in the size.
  fixtures::WriteFile(dest, Bytes(300000, 0x55));
  FakeWindow window(source, dest);
  ASSERT_EQ(RunAndCatch(window), 0);
  EXPECT_EQ(fs::file_size(dest), 143360u);
}

// The codes separate a missing file (2), a path that cannot exist (3) and a file or folder that
// may not be opened (5). A refusal of the source has to come before the destination is emptied, or
// its previous contents would be lost for nothing.
TEST_F(ConversionRunTest, RefusedOpensTouchNoDestination) {
  fs::create_directory(temp.Path() / "sub");
  fixtures::WriteFile(temp / "readonly.dsk", sourceBytes);
  // Without write permission the source is refused with code 5, although a run only reads from it.
  fs::permissions(temp.Path() / "readonly.dsk", fs::perms::owner_read | fs::perms::group_read);
  const Bytes previous(1000, 0x33);
  struct Case {
    std::string source, dest;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {temp / "missing.dsk", temp / "temp.vol", 2, "File not found"},
      {temp / "nofolder/disk.dsk", temp / "temp.vol", 3, "Invalid filename"},
      {temp / "readonly.dsk", temp / "temp.vol", 5, "File access denied"},
      {temp / "sub", temp / "temp.vol", 5, "File access denied"},
      {source, "C:\\NOPE\\TEMP.VOL", 3, "Invalid filename"},
      {source, temp / "nofolder/temp.vol", 3, "Invalid filename"},
      {source, temp / "sub", 5, "File access denied"},
      {source, "", 3, "Invalid filename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.dest);
    // The old contents are written anew for each row, so damage done by one row cannot hide or
    // cause a failure in another.
    fixtures::WriteFile(dest, previous);
    FakeWindow window(c.source, c.dest);
    std::string message;
    EXPECT_EQ(RunAndCatch(window, &message), c.code);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(fixtures::ReadFile(dest), previous) << "the destination is neither created nor emptied";
    EXPECT_EQ(window.log.size(), 1u);
    EXPECT_FALSE(window.browseEnabled);
    EXPECT_FALSE(window.stepperEnabled);
    EXPECT_FALSE(DestFile.IsOpen());
  }
  // The drive letter path must be refused as it stands, not turned into a folder of that name at
  // the root.
  EXPECT_FALSE(fs::exists("/NOPE"));
  EXPECT_EQ(fixtures::ReadFile(temp / "readonly.dsk"), sourceBytes);
}

// The names are compared before any file is opened. Two empty names therefore give the message,
// while an empty destination with a real source ends in error 3.
TEST_F(ConversionRunTest, EqualNamesOnlyShowTheMessage) {
  for (const std::string& name : {source, std::string()}) {
    FakeWindow window(name, name);
    // Both switches are turned on beforehand, so that a run which went on to disable them would be
    // noticed.
    window.browseEnabled = true;
    window.stepperEnabled = true;
    ASSERT_EQ(RunAndCatch(window), 0);
    EXPECT_EQ(window.messages,
              std::vector<std::string>{"The source and destination file names are the same!. Change destination name"});
    EXPECT_TRUE(window.browseEnabled);
    EXPECT_TRUE(window.stepperEnabled);
    EXPECT_EQ(window.log, std::vector<std::string>{"Memo1"});
    EXPECT_EQ(window.status, "Label4");
    EXPECT_FALSE(SourceFile.IsOpen());
  }
}

// These names differ from the source as text, so the check for equal names lets them by. The run
// must find out from the files themselves that both are one, and stop before it empties the
// source. TearDown confirms that the image is unchanged.
TEST_F(ConversionRunTest, ADestinationNamingTheSourceByAnotherFormIsRefusedUntouched) {
  const fs::path previous = fs::current_path();
  // The relative names need the folder as current directory. That setting belongs to the whole
  // process, so it is put back at the end; the loop uses EXPECT rather than ASSERT so that a
  // failure still reaches that line.
  fs::current_path(temp.Path());
  // A hard link is a second name for the same file with nothing in its path to show it, so
  // comparing resolved paths would not be enough.
  fs::create_hard_link(source, temp / "hard.vol");
  std::vector<std::string> names = {"disk.dsk", "./DISK.DSK", "hard.vol", Upper(source)};
  if (fixtures::os::CanMakeSymlinks) {
    fs::create_symlink(source, temp / "link.vol");
    names.push_back("link.vol");
  }
  for (const std::string& name : names) {
    FakeWindow window(source, name);
    std::string message;
    EXPECT_EQ(RunAndCatch(window, &message), 5) << name;
    EXPECT_EQ(message, "File access denied");
    EXPECT_EQ(window.log.size(), 1u);
  }
  fs::current_path(previous);
}

TEST_F(ConversionRunTest, UpperCaseNamesReachLowerCaseFiles) {
  // The whole path is in capitals, folders included. Existing folders and the source have to be
  // found regardless of case.
  FakeWindow window(Upper(source), Upper(temp / "out.vol"));
  ASSERT_EQ(RunAndCatch(window), 0);
  EXPECT_EQ(fixtures::ReadFile(temp / "OUT.VOL"), fixtures::ExpectedStampedVolume());
}

TEST_F(ConversionRunTest, TwoRunsInARowLogBothAndRewriteTheDestination) {
  FakeWindow window(source, dest);
  ASSERT_EQ(RunAndCatch(window), 0);
  // The destination is overwritten with longer, different contents between the runs, so the second
  // run must write every sector again and cut off the rest.
  fixtures::WriteFile(dest, Bytes(500000, 1));
  ASSERT_EQ(RunAndCatch(window), 0);
  EXPECT_EQ(fixtures::ReadFile(dest), fixtures::ExpectedStampedVolume());
  // The log is not cleared between runs: 1 + 280 + 280 = 561 lines. Index 280 is the last block of
  // the first run and index 281 the first block of the second.
  ASSERT_EQ(window.log.size(), 561u);
  EXPECT_EQ(window.log[280], "B=279 T=34 S1=1 S2=15");
  EXPECT_EQ(window.log[281], "B=0 T=0 S1=0 S2=14");
  EXPECT_EQ(window.messages.size(), 2u);
}

TEST_F(ConversionRunTest, ARunWhileTheBrowserHoldsTheSourceClosesItAfterwards) {
  // The run works with this same shared file object, so it has to cope with finding it open, and
  // it leaves it closed.
  SourceFile.OpenForReading(source);
  FakeWindow window(source, dest);
  ASSERT_EQ(RunAndCatch(window), 0);
  EXPECT_FALSE(SourceFile.IsOpen());
  EXPECT_EQ(fixtures::ReadFile(dest), fixtures::ExpectedStampedVolume());
}

// The steps list what a run does, in order. The loop then repeats the run with the fault one
// operation later each time and uses the list to work out how far the log, the status and the
// destination must have come.
TEST_F(ConversionRunTest, AFaultAtAnyFileOperationEndsTheRunThereAndKeepsWhatWasWritten) {
  using fixtures::fault::Operation;
  const Bytes expected = fixtures::ExpectedStampedVolume();
  // The run's operations: open, create, then per block four on the source and four on the
  // destination (position, read, position, read; position, write, position, write), then two closes.
  struct Step {
    Operation operation;
    int block;            // -1 before the first block, 280 after the last
    std::size_t records;  // destination records complete before the operation
  };
  // The list comes to 2 + 280 * 8 + 2 = 2244 steps.
  std::vector<Step> steps = {{Operation::Open, -1, 0}, {Operation::Create, -1, 0}};
  for (int block = 0; block < 280; ++block) {
    // Each block is two records of 256 bytes, so 2 * block records are complete while its sectors
    // are read. One more is complete once its first write has succeeded.
    const std::size_t done = 2 * static_cast<std::size_t>(block);
    for (Operation op : {Operation::Position, Operation::Read, Operation::Position, Operation::Read})
      steps.push_back({op, block, done});
    steps.push_back({Operation::Position, block, done});
    steps.push_back({Operation::Write, block, done});
    steps.push_back({Operation::Position, block, done + 1});
    steps.push_back({Operation::Write, block, done + 1});
  }
  steps.push_back({Operation::Close, 280, 560});
  steps.push_back({Operation::Close, 280, 560});

  // There is no upper limit in the loop itself. It ends with the first run in which the fault did
  // not fire, at n = 2245, and that proves the list neither misses an operation nor invents one.
  for (int n = 1;; ++n) {
    // The destination of the previous round is removed, so that its existence afterwards says
    // something about this run alone.
    fs::remove(dest);
    FakeWindow window(source, dest);
    fixtures::fault::Arm({Operation::Any, n, fixtures::os::DiskFullError, -1});
    std::string message;
    const int code = RunAndCatch(window, &message);
    const bool fired = fixtures::fault::Fired();
    fixtures::fault::Disarm();
    if (!fired) {
      EXPECT_EQ(n, static_cast<int>(steps.size()) + 1) << "every operation was counted";
      EXPECT_EQ(code, 0);
      break;
    }
    ASSERT_LE(n, static_cast<int>(steps.size()));
    const Step& step = steps[static_cast<std::size_t>(n - 1)];
    SCOPED_TRACE("fault at operation " + std::to_string(n));
    // ERROR_DISK_FULL on every system, but where a write that stores fewer bytes says "Disk full".
    const int expectedCode = step.operation == Operation::Write ? fixtures::os::DiskFullWriteCode : 112;
    ASSERT_EQ(code, expectedCode);
    ASSERT_EQ(message, expectedCode == 101 ? "Disk full" : "I/O error " + std::to_string(expectedCode));
    // A failure in opening or creating gives 0 logged blocks. For the closes, block + 1 would be
    // 281, so it is capped at the 280 that exist.
    const std::size_t logged = step.block < 0 ? 0 : std::min(step.block + 1, 280);
    ASSERT_EQ(window.log.size(), 1 + logged);
    if (logged > 0) {
      const TBlockSectors at = BlockToSectors(static_cast<std::int32_t>(logged - 1));
      ASSERT_EQ(window.log.back(), LogLine(static_cast<std::int32_t>(logged - 1), at.Track, at.S1, at.S2));
      ASSERT_EQ(window.status, StatusText(at.Track, at.S1, at.Track * 16 + at.S1));
    } else {
      ASSERT_EQ(window.status, "Label4");
    }
    ASSERT_EQ(fs::exists(dest), step.operation != Operation::Open && step.operation != Operation::Create);
    if (fs::exists(dest)) {
      // For example, operation 50 is the second write of block 5: 2 + 5 * 8 + 8. By then 2 * 5 + 1
      // = 11 records are complete, so the file must hold exactly the first 2816 bytes of the
      // expected volume.
      ASSERT_EQ(fixtures::ReadFile(dest), Prefix(expected, step.records * 256));
    }
    ASSERT_TRUE(window.messages.empty());
    ASSERT_FALSE(window.browseEnabled);
    // The shared files are closed before the next round, which removes the destination and starts
    // a new run.
    if (SourceFile.IsOpen()) SourceFile.Close();
    if (DestFile.IsOpen()) DestFile.Close();
  }
}

}  // namespace
