// Runs trovik-cli's commands in-process and keeps what they wrote; the images the tests use.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "tests/support/disk_images.h"

namespace clitest {

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
  // Diagnostics are one line each.
  int ErrLines() const {
    int lines = 0;
    for (char c : err) lines += c == '\n';
    return lines;
  }
};

inline CliRun Cli(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  CliRun run;
  run.code = cli::RunTrovikCli(arguments, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// As Cli, with `input` as standard input.
inline CliRun Cli(const std::vector<std::string>& arguments, const std::string& input) {
  std::istringstream in(input);
  cli::StandardInputScope scope(in);
  return Cli(arguments);
}

// A volume with a text file (indented lines), a code file, a data file and free space after them.
inline fixtures::Bytes SampleVolume(const std::string& name = "WORK") {
  return fixtures::BuildPascalVolume(
      name, {{"HELLO.TEXT", 3, fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HI')", "END."}), 512,
              fixtures::PascalDate(86, 12, 15)},
             {"HELLO.CODE", 2, fixtures::PascalCodeFile("HELLO", 2), 512, fixtures::PascalDate(5, 3, 1)},
             {"SCORES", 5, fixtures::Bytes(1024, 0x5A), 300, 0}});
}

}  // namespace clitest
