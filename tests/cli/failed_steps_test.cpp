// Every command that writes, with each step of its write failed in turn (create, every piece
// written, flush, rename or link, folder flush): the command says so and ends in 1, no temporary
// file is left, and every file it writes is either as it was before or whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/cli/cli_run.h"
#include "tests/cli/injected_steps.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

// What each named file holds ("" for none): the files a command may write.
using Contents = std::map<std::string, std::optional<Bytes>>;

Contents Read(const std::vector<std::string>& paths) {
  Contents contents;
  for (const std::string& path : paths)
    contents[path] = fs::exists(path) ? std::optional<Bytes>(fixtures::ReadFile(path)) : std::nullopt;
  return contents;
}

Bytes Binary(std::size_t length, int seed) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 131 + static_cast<std::size_t>(seed)) >> 3);
  return bytes;
}

TEST(FailedSteps, LeaveEveryTargetAsItWasOrWholeAndNoTemporaryFile) {
  fixtures::TempFolder folder;
  const std::string dsk = folder / "work.dsk", img = folder / "work.img", out = folder / "out";
  const Bytes volume = clitest::SampleVolume();
  // A gap at the start, for crunch to close.
  Bytes gapped = volume;
  {
    fixtures::WriteFile(dsk, fixtures::ScatterToDosOrder(volume));
    ASSERT_EQ(Cli({"rm", dsk, "HELLO.TEXT"}).code, 0);
    gapped = fixtures::ReadFile(dsk);
  }
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> targets;
    Bytes image;                // what work.dsk holds first; work.img holds the volume behind a 2IMG header
    bool outputsExist = false;  // the targets hold older bytes first (for --force)
  };
  const std::vector<Case> cases = {
      {{"convert", dsk, "-o", folder / "work.vol"}, {folder / "work.vol"}, fixtures::ScatterToDosOrder(volume)},
      {{"convert", dsk, "-o", folder / "work.vol", "--force"},
       {folder / "work.vol"},
       fixtures::ScatterToDosOrder(volume),
       true},
      {{"get", dsk, "-d", out},
       {out + "/HELLO.TEXT.txt", out + "/HELLO.CODE", out + "/SCORES"},
       fixtures::ScatterToDosOrder(volume)},
      {{"new", folder / "new.vol", "--name", "NEW"}, {folder / "new.vol"}, {}},
      {{"new", folder / "new.dsk", "--name", "NEW", "--order", "dos", "--force"}, {folder / "new.dsk"}, {}, true},
      {{"put", dsk, folder / "file"}, {dsk}, fixtures::ScatterToDosOrder(volume)},
      {{"put", img, folder / "file"}, {img}, {}},
      {{"rm", dsk, "HELLO.TEXT"}, {dsk}, fixtures::ScatterToDosOrder(volume)},
      {{"rename", dsk, "SCORES", "POINTS"}, {dsk}, fixtures::ScatterToDosOrder(volume)},
      {{"crunch", dsk}, {dsk}, gapped},
      {{"cp", img, dsk, "HELLO.TEXT"}, {dsk}, gapped},
      {{"set", dsk, "SCORES", "--kind", "code", "--volume-name", "NEW"}, {dsk}, fixtures::ScatterToDosOrder(volume)},
  };
  for (const Case& c : cases) {
    const std::string what = c.arguments[0] + " " + c.arguments.back();
    const auto setUp = [&] {
      fs::remove_all(folder.Path());
      fs::create_directories(out);
      fixtures::WriteFile(dsk, c.image);
      fixtures::WriteFile(img, fixtures::TwoImgFile(volume, 1));
      fixtures::WriteFile(folder / "file", Binary(9000, 7));
      for (const std::string& target : c.targets) {
        if (c.outputsExist) fixtures::WriteFile(target, Binary(1000, 3));
      }
    };
    setUp();
    const Contents before = Read(c.targets);
    clitest::FailingSteps counting(0);
    Contents after;
    {
      const clitest::StepsInstalled installed(counting);
      const CliRun run = Cli(c.arguments);
      ASSERT_EQ(run.code, 0) << what << ": " << run.err;
      after = Read(c.targets);
    }
    ASSERT_GE(counting.Calls(), 5) << what;
    for (int failAt = 1; failAt <= counting.Calls(); ++failAt) {
      setUp();
      clitest::FailingSteps failing(failAt);
      const clitest::StepsInstalled installed(failing);
      const CliRun run = Cli(c.arguments);
      const std::string where = what + " failing at step " + std::to_string(failAt);
      EXPECT_EQ(run.code, 1) << where;
      EXPECT_NE(run.err.find("injected failure"), std::string::npos) << where << ": " << run.err;
      EXPECT_EQ(clitest::TemporaryFiles(folder.Path()), 0) << where;
      for (const auto& [target, now] : Read(c.targets)) {
        EXPECT_TRUE(now == before.at(target) || now == after.at(target)) << where << ": " << target;
      }
      // A single target is never said to be done when its write failed.
      if (c.targets.size() == 1) EXPECT_EQ(run.out, "") << where;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
