// What the tool prints and writes when its inputs are hostile: names full of control characters,
// host names that are no UTF-8, FIFOs in place of files, a standard output that cannot be written,
// and too little memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/cli/cli_run.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

#ifndef _WIN32
// Control characters as codes, for the test's own messages.
std::string Codes(const std::string& text) {
  std::string shown;
  for (char c : text) {
    char code[8];
    std::snprintf(code, sizeof code, "<%02X>", static_cast<unsigned char>(c));
    shown += static_cast<unsigned char>(c) < 0x20 && c != '\n' ? code : std::string(1, c);
  }
  return shown;
}

// The first byte below 0x20 that is neither a line end nor a tab, as "0xNN at N", or "".
std::string ControlByte(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\n' && c != '\t') {
      char found[40];
      std::snprintf(found, sizeof found, "0x%02X at %zu", c, i);
      return found;
    }
  }
  return "";
}

// Every command, on its way to success and to failure, over names from the volume and the host
// that hold terminal controls: nothing but line ends and tabs below 0x20 reaches the terminal,
// except the file data `cat` writes, which is the file itself.
TEST(Output, NeverPassesAControlCharacterFromANameToTheTerminal) {
  fixtures::TempFolder root;
  const std::string folder = root / "disks\x1b[31m";
  fs::create_directory(folder);
  const std::string esc = "\x1b[2JX.TEXT";
  // Names a terminal would act on; the second file overlaps the first, so the check names it.
  Bytes hostile = fixtures::BuildPascalVolume("CTRL", {{esc, 3, fixtures::PascalTextFile({"ONE"})},
                                                       {"BEL\x07", 2, fixtures::PascalCodeFile("P", 2)},
                                                       {"CR\rLF\n", 5, Bytes(512, 1)}});
  fixtures::PutDirectoryWord(hostile, 2, 0, 8);
  const std::string bad = folder + "/bad\x1b]0;owned\x07.po";
  fixtures::WriteFile(bad, hostile);
  const std::string badVolume = folder + "/vol\x1b[5m.po";
  fixtures::WriteFile(badVolume, fixtures::BuildPascalVolume("\x1b[41m\x07", {{"A", 5, Bytes(512, 1)}}));
  const std::string good = folder + "/good\x1b[7m.dsk";
  fixtures::WriteFile(good, fixtures::ScatterToDosOrder(clitest::SampleVolume()));
  const std::string text = folder + "/note\x1b[8m.txt";
  fixtures::WriteFile(text, Bytes{'H', 'I', '\n'});
  const std::string out = folder + "/out\x07";
  fs::create_directory(out);

  struct Case {
    std::vector<std::string> arguments;
    bool outIsData = false;  // cat's file contents
  };
  const std::vector<Case> cases = {
      {{"info", good, bad, badVolume, folder + "/missing\x1b[1m"}},
      {{"info", "--json", good, bad}},
      {{"ls", "-l", good}},
      {{"ls", bad}},
      {{"map", good}},
      {{"map", bad}},
      {{"check", good, bad, badVolume}},
      {{"check", "--json", bad}},
      {{"block", good, "2-3"}},
      {{"block", "--hex", bad, "2"}},
      {{"cat", good, "HELLO.TEXT"}, true},
      {{"cat", good, "\x1b[1mNOPE"}},
      {{"get", good, "-d", out}},
      {{"get", good, "-d", out}},  // every file exists
      {{"get", good, "\x1b*", "-d", out}},
      {{"get", bad, "-d", out}},
      {{"convert", good, "-d", out}},
      {{"convert", good, "-o", out + "/second\x1b.vol", "--to", "dos", "--from", "dos"}},
      {{"convert", bad, badVolume}},
      {{"new", folder + "/new\x1b[7m.vol", "--name", "NEW"}},
      {{"new", folder + "/new\x1b[7m.vol", "--name", "NEW"}},
      {{"new", folder + "/other.vol", "--name", "\x1b[1m"}},
      {{"put", good, text}},
      {{"put", good, text, "--name", "NOTE"}},
      {{"put", bad, text, "--name", "NOTE"}},
      {{"put", bad, text, "--name", "NOTE", "--force"}},
      {{"rename", bad, "CR*", "RUNG", "--force"}},
      {{"rm", bad, "\x1b*", "NOPE\x1b[1m", "--force"}},
      {{"rename", good, "\x1b*", "NEW"}},
      {{"crunch", bad, "--force"}},
      {{"crunch", good}},
      {{"ls", "--\x1b[9m", good}},
      {{"\x1b[9m"}},
  };
  std::string all;
  for (const Case& c : cases) {
    const CliRun run = Cli(c.arguments);
    std::string what = c.arguments[0];
    for (std::size_t i = 1; i < c.arguments.size(); ++i) what += " " + Codes(c.arguments[i]);
    EXPECT_FALSE(run.out.empty() && run.err.empty()) << what;
    EXPECT_EQ(ControlByte(run.err), "") << what << ":\n" << Codes(run.err);
    if (!c.outIsData) {
      EXPECT_EQ(ControlByte(run.out), "") << what << ":\n" << Codes(run.out);
    }
    all += run.out + run.err;
  }
  // The names are shown, by their codes.
  EXPECT_NE(all.find("removed \\x1B[2JX.TEXT\n"), std::string::npos) << all;
  EXPECT_NE(all.find("CR\\x0DLF\\x0A -> RUNG\n"), std::string::npos) << all;
  EXPECT_NE(all.find("start before the end of \\x1B[2JX.TEXT"), std::string::npos) << all;
  EXPECT_NE(all.find("good\\x1B[7m.dsk ->"), std::string::npos) << all;
}

// A FIFO is no image and no file to put: it is refused at once, and the other operands are done.
TEST(Input, RefusesAFifoWithoutWaitingForAWriter) {
  fixtures::TempFolder folder;
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fixtures::WriteFile(folder / "good.po", clitest::SampleVolume());
  fixtures::WriteFile(folder / "note.txt", Bytes{'H', 'I', '\n'});

  const CliRun info = Cli({"info", folder / "good.po", fifo});
  EXPECT_EQ(info.code, 1);
  EXPECT_NE(info.out.find("block  WORK"), std::string::npos) << info.out;
  EXPECT_EQ(info.err,
            "trovik-cli info: " + fifo + ": not a regular file\ntrovik-cli info: 1 read, 0 damaged, 1 failed\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"ls", fifo}, {"check", fifo}, {"convert", fifo, "-o", folder / "x.vol"}}) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, 1) << arguments[0];
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  }
  const CliRun put = Cli({"put", folder / "good.po", fifo, folder / "note.txt"});
  EXPECT_EQ(put.code, 1);
  EXPECT_EQ(put.err, "trovik-cli put: " + fifo + ": not a regular file\n");
  EXPECT_NE(Cli({"ls", folder / "good.po"}).out.find("NOTE.TEXT"), std::string::npos);
}

// Names from a host that are no UTF-8 still give valid UTF-8 JSON: such bytes become their codes.
TEST(Json, IsValidUtf8WhateverTheImagesName) {
  fixtures::TempFolder folder;
  const std::string image = folder / "d\xFF\xC4.po";
  fixtures::WriteFile(image, clitest::SampleVolume());
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"info", "--json", image, folder / "gone\xFE.po"},
        {"ls", "--json", image},
        {"check", "--json", image}}) {
    const CliRun run = Cli(arguments);
    EXPECT_NE(run.out.find("d\\u00ff\\u00c4.po"), std::string::npos) << arguments[0] << ": " << run.out;
    EXPECT_EQ(run.out.find_first_of("\xFF\xFE\xC4"), std::string::npos) << arguments[0];
  }
}
#endif

#ifdef __linux__
// A standard output that takes nothing (a full disk) is an error of its own, told once, on a line
// that names the command; diff, whose 1 says the volumes differ, ends in 2 as on any trouble.
TEST(Output, AFailedWriteToStandardOutputEndsInAnError) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume()));
  fixtures::WriteFile(folder / "other.vol", clitest::SampleVolume("OTHER"));
  fs::create_directory(folder.Path() / "out");
  struct Case {
    std::vector<std::string> arguments;
    std::string command;  // as the line names it
    int code = 1;
  };
  const std::vector<Case> cases = {
      {{"ls", "--json", folder / "work.dsk"}, "ls"},
      {{"info", folder / "work.dsk"}, "info"},
      {{"check", folder / "work.dsk"}, "check"},
      {{"map", folder / "work.dsk"}, "map"},
      {{"block", folder / "work.dsk", "0-279"}, "block"},
      {{"cat", folder / "work.dsk", "SCORES"}, "cat"},
      {{"convert", folder / "work.dsk", "-d", folder / "out"}, "convert"},
      {{"extract", folder / "work.dsk", "-d", folder / "out"}, "get"},
      {{"diff", folder / "work.dsk", folder / "work.dsk"}, "diff", 2},
      {{"diff", folder / "work.dsk", folder / "other.vol"}, "diff", 2},
      {{"diff", "--help"}, "diff", 2},
      {{"--help"}, ""},
      {{"help", "ls"}, "ls"},
      {{"ls", "--help"}, "ls"},
      {{"--version"}, ""},
  };
  for (const Case& c : cases) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::ostringstream err;
    int code = -1;
    {
      cli::StandardOutput standardOutput(full);
      std::ostream out(&standardOutput);
      code = cli::RunTrovikCli(c.arguments, out, err);
    }
    std::fclose(full);
    const std::string what = c.arguments[0] + " " + c.arguments.back();
    EXPECT_EQ(code, c.code) << what;
    EXPECT_EQ(err.str(), "trovik-cli" + (c.command.empty() ? "" : " " + c.command) +
                             ": cannot write to standard output: No space left on device\n")
        << what;
  }
  // Any other stream that fails is told too, without a reason it cannot know.
  std::ofstream full("/dev/full", std::ios::binary);
  std::ostringstream err;
  EXPECT_EQ(cli::RunTrovikCli({"block", folder / "work.dsk", "0-279"}, full, err), 1);
  EXPECT_EQ(err.str(), "trovik-cli block: cannot write to standard output\n");
}

// AddressSanitizer reserves more address space than any limit the test could set.
#if defined(__SANITIZE_ADDRESS__)
#define TROVIK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVIK_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef TROVIK_ADDRESS_SANITIZER
// The address space a process may take, in bytes, from /proc/self/statm's first field (pages).
std::size_t AddressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// An image bigger than the memory left: one line that says so, not the C++ library's name for it.
TEST(Memory, RunningOutEndsInOneLineThatSaysSo) {
  fixtures::TempFolder folder;
  { std::ofstream(folder / "huge.po", std::ios::binary).seekp(48 * 1024 * 1024 - 1).put('\0'); }
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = AddressSpaceBytes() + 16 * 1024 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
  // ls reads the whole image (info reads no more of a large one than its start).
  const CliRun run = Cli({"ls", folder / "huge.po"});
  ::setrlimit(RLIMIT_AS, &saved);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "trovik-cli ls: not enough memory\n");
}
#endif
#endif

}  // namespace
