// trovik-cli's commands, run in-process over argument lists and two streams, so that tests drive
// them as the executable's main does.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cli {

enum ExitCode : int {
  Done = 0,
  UsageOrIoError = 1,
  NotAVolume = 2,  // order ambiguous, no p-System directory, or not a disk image at all
  ProblemsFound = 3,
  Refused = 4,  // output exists, output is the input, already in the target order
};

// `arguments` excludes the program's name; data goes to `out`, diagnostics to `err`.
int RunTrovikCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace cli
