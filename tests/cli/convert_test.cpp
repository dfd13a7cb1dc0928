// convert: both directions, batch, the refusals (already converted, output exists, output is the
// input), 2IMG inputs, and nothing but the finished output ever under the output's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/host_files.h"
#include "tests/cli/cli_run.h"
#include "tests/support/os_expectations.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

// Gives the bare names of the entries directly in the folder, sorted because directory_iterator
// promises no order. Two listings can therefore be compared as whole vectors to show that a run
// added or removed nothing.
std::vector<std::string> Listing(const fixtures::TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Convert, TurnsAFolderOfDosImagesIntoVolumesAndRefusesTheSecondRun) {
  fixtures::TempFolder folder;
  std::vector<std::string> inputs;
  for (int i = 0; i < 3; ++i) {
    inputs.push_back(folder / ("disk" + std::to_string(i) + ".dsk"));
    // Each disk gets its own volume name, so an output written from the wrong input of the batch
    // would differ from what is expected below.
    fixtures::WriteFile(inputs.back(), fixtures::ScatterToDosOrder(clitest::SampleVolume("DISK" + std::to_string(i))));
  }
  std::vector<std::string> arguments = {"convert"};
  arguments.insert(arguments.end(), inputs.begin(), inputs.end());

  const CliRun first = Cli(arguments);
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "trovik-cli convert: 3 converted, 0 refused, 0 failed\n");
  EXPECT_NE(first.out.find(inputs[1] + " -> " + (folder / "disk1.vol")), std::string::npos) << first.out;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fixtures::ReadFile(folder / ("disk" + std::to_string(i) + ".vol")),
              clitest::SampleVolume("DISK" + std::to_string(i)));
    // The inputs must come through unchanged, since convert writes a new file and does not rewrite
    // the image in place.
    EXPECT_EQ(fixtures::ReadFile(inputs[static_cast<std::size_t>(i)]),
              fixtures::ScatterToDosOrder(clitest::SampleVolume("DISK" + std::to_string(i))));
  }
  const std::vector<std::string> afterFirst = Listing(folder);
  // Six is the three .dsk inputs plus their three .vol outputs.
  EXPECT_EQ(afterFirst.size(), 6u);  // no temporary file left behind

  // The same command again: every output exists. The outputs as inputs: already in block order.
  const CliRun again = Cli(arguments);
  EXPECT_EQ(again.code, 4);
  EXPECT_EQ(again.out, "");
  // A batch prints one line per refused input and then the summary, so three refusals make four
  // lines. The two volumes further down make three in the same way. A run with a single input
  // prints no summary, which is why other tests here expect one line.
  EXPECT_EQ(again.ErrLines(), 4);
  EXPECT_NE(again.err.find("exists; nothing written"), std::string::npos) << again.err;
  const CliRun volumes = Cli({"convert", folder / "disk0.vol", folder / "disk1.vol"});
  EXPECT_EQ(volumes.code, 4);
  EXPECT_EQ(volumes.ErrLines(), 3);
  EXPECT_NE(volumes.err.find("already in block order (p-System directory in block order, volume DISK0"),
            std::string::npos)
      << volumes.err;
  EXPECT_EQ(Listing(folder), afterFirst);
  EXPECT_EQ(fixtures::ReadFile(folder / "disk0.vol"), clitest::SampleVolume("DISK0"));
}

TEST(Convert, RoundTripsDosToBlockToDosByteForByte) {
  fixtures::TempFolder folder;
  fs::create_directory(folder.Path() / "vols");
  fs::create_directory(folder.Path() / "back");
  const Bytes dos = fixtures::ScatterToDosOrder(clitest::SampleVolume());
  fixtures::WriteFile(folder / "a.dsk", dos);
  ASSERT_EQ(Cli({"convert", folder / "a.dsk", "-d", folder / "vols"}).code, 0);
  const CliRun back = Cli({"convert", "--to", "dos", folder / "vols/a.vol", "-d", folder / "back"});
  ASSERT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(fixtures::ReadFile(folder / "back/a.dsk"), dos);
  // Back in DOS order, converting to DOS order again is refused.
  EXPECT_EQ(Cli({"convert", "--to=dos", folder / "back/a.dsk", "-o", folder / "x.dsk"}).code, 4);
}

TEST(Convert, ConvertsAsToldWhenTheOrderIsGiven) {
  fixtures::TempFolder folder;
  const Bytes stamped = fixtures::StampedImage();  // no directory: auto cannot tell its order
  fixtures::WriteFile(folder / "stamped.dsk", stamped);
  const CliRun refused = Cli({"convert", folder / "stamped.dsk"});
  // An order that cannot be told exits with 2, apart from the 4 used when the image is known to be
  // in the target order already. The message has to name the options that get the user further.
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("--from dos or --from block converts anyway"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(folder / "stamped.vol"));
  ASSERT_EQ(Cli({"convert", "--from", "dos", folder / "stamped.dsk"}).code, 0);
  EXPECT_EQ(fixtures::ReadFile(folder / "stamped.vol"), fixtures::ExpectedStampedVolume());

  // Told that a block-order volume is in DOS order, it converts it all the same: the user's call.
  fixtures::WriteFile(folder / "vol.po", clitest::SampleVolume());
  ASSERT_EQ(Cli({"convert", "--from", "dos", folder / "vol.po", "-o", folder / "scrambled.vol"}).code, 0);
  // Reading block-order bytes as DOS order gives the same result as scattering them into DOS
  // order. That holds because the sector permutation is its own inverse, so one fixture serves for
  // both directions.
  EXPECT_EQ(fixtures::ReadFile(folder / "scrambled.vol"), fixtures::ScatterToDosOrder(clitest::SampleVolume()));
}

// The second argument of TwoImgFile is the order recorded in the header: 0 for DOS, 1 for blocks.
// The outputs are compared with the bare volume, so the header must not be carried over into them.
TEST(Convert, ReadsTwoImgFilesOfEachOrder) {
  fixtures::TempFolder folder;
  const Bytes volume = clitest::SampleVolume();
  fixtures::WriteFile(folder / "dos.2mg", fixtures::TwoImgFile(fixtures::ScatterToDosOrder(volume), 0));
  fixtures::WriteFile(folder / "blocks.2mg", fixtures::TwoImgFile(volume, 1));
  const CliRun run = Cli({"convert", folder / "dos.2mg", folder / "blocks.2mg"});
  // One refused input decides the exit code of the whole batch, but the other input is still
  // converted and its output kept.
  EXPECT_EQ(run.code, 4);  // the block-order one is already converted
  EXPECT_EQ(fixtures::ReadFile(folder / "dos.vol"), volume);
  EXPECT_FALSE(fs::exists(folder / "blocks.vol"));
  // The file refused a moment ago is accepted here because the target is now DOS order. The
  // default name follows the target too, so it is blocks.dsk this time.
  ASSERT_EQ(Cli({"convert", "--to", "dos", folder / "blocks.2mg"}).code, 0);
  EXPECT_EQ(fixtures::ReadFile(folder / "blocks.dsk"), fixtures::ScatterToDosOrder(volume));
}

TEST(Convert, RefusesAnOutputThatExistsOrIsTheInput) {
  fixtures::TempFolder folder;
  const Bytes dos = fixtures::ScatterToDosOrder(clitest::SampleVolume());
  const std::string input = folder / "in.dsk";
  fixtures::WriteFile(input, dos);
  fixtures::WriteFile(folder / "taken.vol", Bytes(10, 1));
  // A hard link is a second name for the same file, with nothing in its path to show it. Only
  // comparing the identity of the files, not their names, can catch this case.
  fs::create_hard_link(input, folder.Path() / "hard.vol");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  // All cases that aim at the input pass --force. Without it the output would be refused merely
  // for existing, and the check for the input itself would never be reached. The list is not const
  // because two more cases depend on the host.
  std::vector<Case> cases = {
      {"existing output", {"convert", input, "-o", folder / "taken.vol"}, 4, "exists; nothing written"},
      {"the input by its own name", {"convert", input, "-o", input, "--force"}, 4, "is the input"},
      {"the input by a hard link", {"convert", input, "-o", folder / "hard.vol", "--force"}, 4, "is the input"},
      {"the input by another path",
       {"convert", input, "-o", folder / "../" + folder.Path().filename().string() + "/in.dsk", "--force"},
       4,
       "is the input"},
  };
  if (fixtures::os::CanMakeSymlinks) {
    fs::create_symlink(input, folder.Path() / "link.vol");
    cases.push_back(
        {"the input by a symbolic link", {"convert", input, "-o", folder / "link.vol", "--force"}, 4, "is the input"});
  }
  // Where the file system ignores case, IN.DSK opens in.dsk and is the input again. Elsewhere it
  // would be a new file and a valid output, so the case is left out there.
  if (!fixtures::os::NamesDifferingInCaseAreTwoFiles) {
    cases.push_back(
        {"the input in other letter case", {"convert", input, "-o", folder / "IN.DSK", "--force"}, 4, "is the input"});
  }
  for (const Case& c : cases) {
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_EQ(run.ErrLines(), 1) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    // Read after every case, since writing through any of these aliases would destroy the only
    // copy of the image.
    EXPECT_EQ(fixtures::ReadFile(input), dos) << c.what;
  }
  EXPECT_EQ(fixtures::ReadFile(folder / "taken.vol"), Bytes(10, 1));

  // The same command was refused as the first case, so --force alone makes the difference here.
  const CliRun forced = Cli({"convert", input, "-o", folder / "taken.vol", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(fixtures::ReadFile(folder / "taken.vol"), clitest::SampleVolume());
}

// --force replaces what was there before the run; it never lets the run overwrite its own output.
TEST(Convert, NeverWritesTwoOutputsOfOneRunUnderOneName) {
  fixtures::TempFolder folder;
  fs::create_directories(folder.Path() / "a");
  fs::create_directories(folder.Path() / "b");
  fs::create_directories(folder.Path() / "out");
  fixtures::WriteFile(folder / "a/x.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume("AAA")));
  fixtures::WriteFile(folder / "b/x.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume("BBB")));
  fixtures::WriteFile(folder / "out/x.vol", Bytes(100, 1));  // there before the run: replaced
  // The forced pass must come first, as it needs the x.vol placed above to show that an older file
  // is replaced.
  for (const bool force : {true, false}) {
    std::vector<std::string> arguments = {"convert", folder / "a/x.dsk", folder / "b/x.dsk", "-d", folder / "out"};
    if (force) arguments.push_back("--force");
    // The pass before left its own x.vol here. Without --force that file would stop the first
    // input as well, and the collision within one run would not be tested.
    if (!force) fs::remove(folder.Path() / "out/x.vol");
    const CliRun run = Cli(arguments);
    const std::string output = host::JoinPath(folder / "out", "x.vol");  // as -d joins, on every OS
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(run.out, folder / "a/x.dsk" + " -> " + output + "\n");
    EXPECT_EQ(run.err, "trovik-cli convert: " + (folder / "b/x.dsk") + ": output " + output +
                           " was written by this run already; nothing written\n"
                           "trovik-cli convert: 1 converted, 1 refused (output in the way), 0 failed\n");
    // The first input on the command line wins. The content is AAA in both passes, so the second
    // input was stopped before it wrote anything.
    EXPECT_EQ(fixtures::ReadFile(folder / "out/x.vol"), clitest::SampleVolume("AAA"));
  }
}

TEST(Convert, RejectsBadUsageBeforeTouchingAnything) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "a.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume()));
  fixtures::WriteFile(folder / "b.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume()));
  // In order: no input, an unknown target order, equal source and target orders, one -o for two
  // inputs, -o together with -d, a target folder that does not exist, an unknown option, and an
  // option lacking its value. Both images are valid, so only the usage can be at fault.
  const std::vector<std::vector<std::string>> cases = {
      {"convert"},
      {"convert", folder / "a.dsk", "--to", "sideways"},
      {"convert", folder / "a.dsk", "--from", "dos", "--to", "dos"},
      {"convert", folder / "a.dsk", folder / "b.dsk", "-o", folder / "one.vol"},
      {"convert", folder / "a.dsk", "-o", folder / "x.vol", "-d", folder.Path().string()},
      {"convert", folder / "a.dsk", "-d", folder / "missing"},
      {"convert", folder / "a.dsk", "--bogus"},
      {"convert", folder / "a.dsk", "-o"},
  };
  for (const auto& arguments : cases) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, 1) << arguments.back();
    EXPECT_EQ(run.ErrLines(), 1) << run.err;
  }
  // Only the two inputs may remain. This also shows that the folder named missing was not created.
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"a.dsk", "b.dsk"}));
}

TEST(Convert, KeepsNamesWithTurkishLettersIntact) {
  fixtures::TempFolder folder;
  // All four letters lie outside ASCII, and the dotted capital and dotless small i are letters
  // that case conversion can change. The output name must keep them and differ in the suffix
  // alone.
  const fs::path input = folder.Path() / fs::path(u8"ğşİı.dsk");
  {
    const Bytes dos = fixtures::ScatterToDosOrder(clitest::SampleVolume());
    // The stream is given the fs::path itself, since on Windows a narrow string would be read in
    // the code page. The enclosing block closes the stream, so the bytes are on disk before the
    // command reads them.
    std::ofstream out(input, std::ios::binary);
    out.write(reinterpret_cast<const char*>(dos.data()), static_cast<std::streamsize>(dos.size()));
  }
  // In C++20 u8string() yields char8_t, which does not convert to std::string, so the UTF-8 bytes
  // are copied one by one to form the argument.
  const std::u8string utf8 = input.u8string();
  const CliRun run = Cli({"convert", std::string(utf8.begin(), utf8.end())});
  ASSERT_EQ(run.code, 0) << run.err;
  const fs::path output = folder.Path() / fs::path(u8"ğşİı.vol");
  ASSERT_TRUE(fs::exists(output));
  std::ifstream in(output, std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), clitest::SampleVolume());
}

}  // namespace
