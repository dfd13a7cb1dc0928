// trovik-cli's commands, run in-process over argument lists and two streams, so that tests drive
// them as the executable's main does.
#pragma once

#include <array>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace host {
class ReplaceSteps;
}

namespace cli {

enum ExitCode : int {
  Done = 0,
  UsageOrIoError = 1,
  NotAVolume = 2,  // order ambiguous, no p-System directory, or not a disk image at all
  ProblemsFound = 3,
  Refused = 4,  // output exists, output is the input, already in the target order
};

// `arguments` excludes the program's name; data goes to `out`, diagnostics to `err`. `out` is
// flushed at the end; when anything written to it was lost, that is told on `err` and the code is
// at least UsageOrIoError.
int RunTrovikCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// As above, with the steps that put a changed image in place (tests wrap them to fail a step).
int RunTrovikCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 host::ReplaceSteps& steps);

// Standard output as the executable gives it to RunTrovikCli: the bytes go to the C library's
// `file`, and the reason the first write failed is kept (a full disk, a closed pipe), so that
// RunTrovikCli can tell it. Nothing is written after a failure.
class StandardOutput : public std::streambuf {
 public:
  explicit StandardOutput(std::FILE* file);
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  // The reason of the first failed write, or "".
  const std::string& Failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();
  bool Fail();  // keeps errno's reason; returns false
  std::FILE* file_;
  std::array<char, 8192> buffer_{};
  std::string failure_;
};

}  // namespace cli
