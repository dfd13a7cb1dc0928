// A run that waits for another run changing the same image says so on standard error, naming the
// holder's process id and whether it is stopped, then goes on once the holder lets go. The holder
// is a forked child that holds the image as a changing run does, then sleeps or stops itself; the
// waiter is the built trovik-cli, whose standard error is read as it comes. Nothing waits on a
// clock but for the line to come, with a bound far past the half second it takes.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "cli/replace_steps.h"
#include "tests/cli/cli_run.h"

namespace {

using clitest::Cli;
using fixtures::Bytes;

// The built trovik-cli run with `arguments`, its standard error read through a pipe.
class Waiter {
 public:
  explicit Waiter(const std::vector<std::string>& arguments) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 2);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    err_ = fds[0];
  }

  // Standard error up to its first line end, or what came before `bound` passed.
  std::string FirstLine(std::chrono::seconds bound) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + bound;
    while (line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd ready{err_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
      char c;
      if (::read(err_, &c, 1) != 1) break;
      line += c;
    }
    return line;
  }

  // The exit code once it has ended (-1 when a signal ended it), and the rest of its standard error.
  int Wait(std::string& rest) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(err_, buffer, sizeof buffer)) > 0;) rest.append(buffer, got);
    ::close(err_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int err_ = -1;
};

// A child that holds the image as a changing run does, then stops itself or sleeps until killed;
// it is holding once the constructor returns.
class Holder {
 public:
  Holder(const std::string& image, bool stop) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      std::unique_ptr<host::HeldImage> held;
      std::string error;
      if (host::HoldImage(image, held, error) != host::HoldOutcome::Held) ::_exit(1);
      if (::write(ready[1], "h", 1) != 1) ::_exit(1);
      if (stop) ::raise(SIGSTOP);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c;
    holding_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (holding_ && stop) {
      int status = 0;
      holding_ = ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
  }
  ~Holder() { LetGo(); }
  // Ends the child, and with it the hold.
  void LetGo() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool Holding() const { return holding_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

TEST(Waiting, ARunWaitingForAnotherSaysWhichProcessHoldsTheImage) {
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  fixtures::WriteFile(folder / "note.txt", Bytes{'H', 'I', '\n'});
  for (const bool stopped : {false, true}) {
    fixtures::WriteFile(image, clitest::SampleVolume());
    Holder holder(image, stopped);
    ASSERT_TRUE(holder.Holding());
    const std::string pid = std::to_string(holder.Pid());
    Waiter waiter({TROVIK_CLI, "put", image, folder / "note.txt"});
    EXPECT_EQ(waiter.FirstLine(std::chrono::seconds(60)), "trovik-cli put: waiting for another trovik-cli changing " +
                                                              image + " (pid " + pid + (stopped ? ", stopped" : "") +
                                                              ")\n");
    holder.LetGo();
    std::string rest;
    EXPECT_EQ(waiter.Wait(rest), 0) << rest;
    EXPECT_EQ(rest, "");
    EXPECT_NE(Cli({"ls", image}).out.find("NOTE.TEXT"), std::string::npos) << (stopped ? "stopped" : "sleeping");
  }
}

}  // namespace
#endif
