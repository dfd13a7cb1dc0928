// get: files out of a volume as host files, TEXT decoded, dated, named safely, never over an
// existing file or the image itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "cli/host_files.h"
#include "tests/cli/cli_run.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

std::int64_t ModifiedSeconds(const std::string& path) {
  // file_time_type's epoch is the implementation's; measure from a file dated now instead.
  const auto modified = fs::last_write_time(path);
  const auto now = fs::file_time_type::clock::now();
  const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - modified).count();
  const auto unixNow =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return unixNow - age;
}

TEST(Get, WritesEveryFileTextDecodedAndDatedByItsDirectory) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume()));
  fs::create_directory(folder.Path() / "out");
  const CliRun run = Cli({"get", folder / "work.dsk", "-d", folder / "out"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string out = folder / "out";
  EXPECT_EQ(run.out, "HELLO.TEXT -> " + host::JoinPath(out, "HELLO.TEXT.txt") + "\nHELLO.CODE -> " +
                         host::JoinPath(out, "HELLO.CODE") + "\nSCORES -> " + host::JoinPath(out, "SCORES") + "\n");
  const Bytes text = fixtures::ReadFile(folder / "out/HELLO.TEXT.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()), "PROGRAM HELLO;\nBEGIN\n  WRITELN('HI')\nEND.\n");
  EXPECT_EQ(fixtures::ReadFile(folder / "out/HELLO.CODE"), fixtures::PascalCodeFile("HELLO", 2));
  EXPECT_EQ(fixtures::ReadFile(folder / "out/SCORES"), Bytes(812, 0x5A));
  // Within a minute of noon UTC on the day the directory gives (file systems keep coarse times).
  EXPECT_NEAR(static_cast<double>(ModifiedSeconds(folder / "out/HELLO.TEXT.txt")),
              static_cast<double>(host::NoonUtc(1986, 12, 15)), 60.0);
  EXPECT_NEAR(static_cast<double>(ModifiedSeconds(folder / "out/HELLO.CODE")),
              static_cast<double>(host::NoonUtc(2005, 3, 1)), 60.0);

  // Again: every file exists and is kept; --raw keeps a TEXT file's bytes under its own name.
  const CliRun again = Cli({"get", folder / "work.dsk", "-d", folder / "out"});
  EXPECT_EQ(again.code, 4);
  EXPECT_EQ(again.ErrLines(), 3);
  const CliRun raw = Cli({"get", folder / "work.dsk", "hello.*", "-d", folder / "out", "--raw", "--force"});
  EXPECT_EQ(raw.code, 0) << raw.err;
  const Bytes rawText = fixtures::ReadFile(folder / "out/HELLO.TEXT");
  EXPECT_EQ(rawText, fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HI')", "END."}));
}

TEST(Get, MakesNamesSafeAndNeverWritesOutsideTheFolderOrOverTheImage) {
  fixtures::TempFolder folder;
  const Bytes volume = fixtures::BuildPascalVolume("EVIL", {{"../ESCAPE", 5, Bytes(512, 1)},
                                                            {"A/B", 5, Bytes(512, 2)},
                                                            {"..", 5, Bytes(512, 3)},
                                                            {"IMAGE.PO", 5, Bytes(512, 4)}});
  fixtures::WriteFile(folder / "IMAGE.PO", volume);
  const CliRun run = Cli({"get", folder / "IMAGE.PO", "-d", folder.Path().string(), "--force"});
  EXPECT_EQ(run.code, 4) << run.err;  // IMAGE.PO would be the image itself
  EXPECT_NE(run.err.find("is the input"), std::string::npos) << run.err;
  EXPECT_EQ(fixtures::ReadFile(folder / "___ESCAPE"), Bytes(512, 1));
  EXPECT_EQ(fixtures::ReadFile(folder / "A_B"), Bytes(512, 2));
  EXPECT_EQ(fixtures::ReadFile(folder / "__"), Bytes(512, 3));
  EXPECT_EQ(fixtures::ReadFile(folder / "IMAGE.PO"), volume);
  EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "ESCAPE"));
}

// Names that differ only in what the host cannot hold become one host name: the first file gets
// it, the others are refused, with --force too (which replaces only what was there before the run).
TEST(Get, NeverWritesTwoFilesOfOneRunUnderOneName) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.po",
                      fixtures::BuildPascalVolume(
                          "WORK", {{"A/B", 5, Bytes(512, 1)}, {"A_B", 5, Bytes(512, 2)}, {"A*B", 5, Bytes(512, 3)}}));
  fs::create_directory(folder.Path() / "out");
  fixtures::WriteFile(folder / "out/A_B", Bytes(10, 9));
  const CliRun run = Cli({"get", folder / "work.po", "-d", folder / "out", "--force"});
  EXPECT_EQ(run.code, 4);
  const std::string target = host::JoinPath(folder / "out", "A_B");
  EXPECT_EQ(run.out, "A/B -> " + target + "\n");
  EXPECT_EQ(run.err, "trovik-cli get: A_B: output " + target + " was written by this run already; nothing written\n" +
                         "trovik-cli get: A*B: output " + target +
                         " was written by this run already; nothing written\n");
  EXPECT_EQ(fixtures::ReadFile(folder / "out/A_B"), Bytes(512, 1));
}

TEST(Get, SelectsByNameOrPatternAndSaysWhatMatchedNothing) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.po", clitest::SampleVolume());
  const CliRun run = Cli({"get", folder / "work.po", "*.CODE", "nothing*", "-d", folder.Path().string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.ErrLines(), 1);
  EXPECT_NE(run.err.find("no file matches nothing*"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "HELLO.CODE"));
  EXPECT_FALSE(fs::exists(folder / "SCORES"));
  EXPECT_FALSE(fs::exists(folder / "HELLO.TEXT.txt"));
}

}  // namespace
