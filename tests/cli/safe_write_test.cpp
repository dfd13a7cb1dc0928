// How trovik-cli writes on POSIX when the world is unkind: two changes of one image at once, an
// image changed behind its back, a file-size limit, Ctrl-C and its kin, temporary files that an
// earlier run left behind, and images that are shared by owner, group or hard link. What can only
// be seen across processes runs in forked children; nothing here waits on a clock.
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "cli/temporary_file.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/injected_steps.h"
#include "volume/directory.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using clitest::TemporaryFiles;
using fixtures::Bytes;

std::set<std::string> NamesOn(const std::string& image) {
  std::set<std::string> names;
  const auto directory = volume::ReadDirectory(fixtures::ReadFile(image));
  if (directory) {
    for (const volume::DirectoryEntry& entry : directory->entries) names.insert(entry.name);
  }
  return names;
}

// How a child process ended, and what it wrote to standard error.
struct Ended {
  int code = -1;   // the exit code, or -1 when a signal ended it
  int signal = 0;  // the signal that ended it
  std::string err;
};

// Runs `body` in a forked child, which first waits for `gate` (when given) to read end-of-file,
// so that several children can be let go at once.
class Child {
 public:
  explicit Child(const std::function<int(std::string& err)>& body, const int* gate = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      if (gate != nullptr) {
        ::close(gate[1]);
        char c;
        while (::read(gate[0], &c, 1) > 0) {
        }
      }
      std::string err;
      const int code = body(err);
      for (std::size_t done = 0; done < err.size();) {
        const ssize_t put = ::write(fds[1], err.data() + done, err.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
      }
      ::_exit(code);
    }
    ::close(fds[1]);
    from_ = fds[0];
  }

  Ended Wait() {
    Ended ended;
    char buffer[4096];
    for (ssize_t got; (got = ::read(from_, buffer, sizeof buffer)) > 0;) ended.err.append(buffer, got);
    ::close(from_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    if (WIFEXITED(status)) ended.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    return ended;
  }

 private:
  pid_t pid_ = -1;
  int from_ = -1;
};

std::function<int(std::string&)> RunCli(const std::vector<std::string>& arguments) {
  return [arguments](std::string& err) {
    const CliRun run = Cli(arguments);
    err = run.err;
    return run.code;
  };
}

// Two changes of one image let go at the same moment, many times over, each pair from the same
// image: each either ends in 0 with its change in the image afterwards, or is refused with 4 and
// says the image changed. Nothing is lost silently, whichever way the two interleave.
TEST(Concurrency, NoChangeIsLostWhenTwoRunAtOnce) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "a.data", Bytes(3000, 0xA1));
  fixtures::WriteFile(folder / "b.data", Bytes(2000, 0xB2));
  const std::string image = folder / "work.vol";
  struct Second {
    std::vector<std::string> arguments;
    std::function<bool(const std::set<std::string>&, const Bytes&)> done;  // its change is in the image
  };
  const std::vector<Second> seconds = {
      {{"put", image, folder / "b.data"}, [](const auto& names, const Bytes&) { return names.count("B.DATA") > 0; }},
      {{"rm", image, "SCORES"}, [](const auto& names, const Bytes&) { return names.count("SCORES") == 0; }},
      {{"rename", image, "HELLO.CODE", "OLD.CODE"},
       [](const auto& names, const Bytes&) { return names.count("OLD.CODE") > 0 && names.count("HELLO.CODE") == 0; }},
      {{"crunch", image},
       [](const auto&, const Bytes& volume) {
         return volume::FreeGaps(*volume::ReadDirectory(volume), 280).size() == 1;
       }},
  };
  fixtures::WriteFile(image, clitest::SampleVolume());
  ASSERT_EQ(Cli({"rm", image, "HELLO.TEXT"}).code, 0);  // a gap at the start, for crunch to close
  const Bytes start = fixtures::ReadFile(image);
  int bothDone = 0;
  for (int round = 0; round < 30; ++round) {
    for (const Second& second : seconds) {
      fixtures::WriteFile(image, start);
      int gate[2];
      ASSERT_EQ(::pipe(gate), 0);
      Child first(RunCli({"put", image, folder / "a.data"}), gate);
      Child other(RunCli(second.arguments), gate);
      ::close(gate[0]);
      ::close(gate[1]);
      const Ended a = first.Wait();
      const Ended b = other.Wait();
      const Bytes after = fixtures::ReadFile(image);
      const std::set<std::string> names = NamesOn(image);
      const std::string what = second.arguments[0] + " in round " + std::to_string(round);
      for (const auto& [ended, done] :
           {std::pair{a, names.count("A.DATA") > 0}, std::pair{b, second.done(names, after)}}) {
        if (ended.code == 0) {
          EXPECT_TRUE(done) << what << ": a change reported done is not in the image";
        } else {
          EXPECT_EQ(ended.code, 4) << what << ": " << ended.err;
          EXPECT_NE(ended.err.find("the image changed while"), std::string::npos) << what << ": " << ended.err;
        }
      }
      bothDone += a.code == 0 && b.code == 0;
      EXPECT_EQ(Cli({"check", image}).code, 0) << what;
      EXPECT_EQ(TemporaryFiles(folder.Path()), 0) << what;
      if (HasFailure()) return;
    }
  }
  // The lock makes the second wait for the first rather than fail.
  EXPECT_EQ(bothDone, 30 * static_cast<int>(seconds.size()));
}

// The system's steps, with something done to the image while the new one is being written, as a
// program that takes no lock would do.
class MeddlingSteps : public clitest::PassingSteps {
 public:
  explicit MeddlingSteps(std::function<void()> meddle) : meddle_(std::move(meddle)) {}
  bool Write(host::TemporaryFile& temporary, volume::ByteSpan bytes, std::string& error) override {
    if (meddle_) std::exchange(meddle_, nullptr)();
    return PassingSteps::Write(temporary, bytes, error);
  }

 private:
  std::function<void()> meddle_;
};

TEST(Concurrency, AnImageChangedBehindTheToolsBackIsNotReplaced) {
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  Bytes other = clitest::SampleVolume();
  other.back() = 0x77;  // a byte of free space: still a volume that passes the check
  const std::vector<std::pair<std::string, std::function<void()>>> meddlers = {
      {"written in place",
       [&] {
         std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(static_cast<std::streamoff>(other.size() - 1));
         file.put(static_cast<char>(other.back()));
       }},
      {"replaced by another file",
       [&] {
         fixtures::WriteFile(folder / "other.vol", other);
         fs::rename(folder / "other.vol", image);
       }},
  };
  for (const auto& [how, meddle] : meddlers) {
    fixtures::WriteFile(image, clitest::SampleVolume());
    MeddlingSteps steps(meddle);
    const clitest::StepsInstalled installed(steps);
    const CliRun run = Cli({"rm", image, "SCORES"});
    EXPECT_EQ(run.code, 4) << how;
    EXPECT_NE(run.err.find("the image changed while"), std::string::npos) << how << ": " << run.err;
    EXPECT_EQ(run.out, "") << how;
    EXPECT_EQ(fixtures::ReadFile(image), other) << how;
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0) << how;
  }
}

// The system's steps, with a signal raised at the second write.
class SignalledSteps : public clitest::PassingSteps {
 public:
  explicit SignalledSteps(int signal) : signal_(signal) {}
  bool Write(host::TemporaryFile& temporary, volume::ByteSpan bytes, std::string& error) override {
    if (++writes_ == 2) ::raise(signal_);
    return PassingSteps::Write(temporary, bytes, error);
  }

 private:
  int signal_;
  int writes_ = 0;
};

// Ctrl-C, SIGTERM or SIGHUP in the middle of writing ends the program as the signal does, with
// the image as it was and no temporary file left.
TEST(Interruption, ASignalMidWriteLeavesNoTemporaryFile) {
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  fixtures::WriteFile(folder / "big.data", Bytes(100000, 0x42));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    fixtures::WriteFile(image, clitest::SampleVolume());
    Child child([&](std::string& err) {
      // As in a terminal's foreground, whatever the test runner's own settings.
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      SignalledSteps steps(signal);
      const clitest::StepsInstalled installed(steps);
      return RunCli({"put", image, folder / "big.data"})(err);
    });
    const Ended ended = child.Wait();
    EXPECT_EQ(ended.signal, signal) << ended.code << " " << ended.err;
    EXPECT_EQ(fixtures::ReadFile(image), clitest::SampleVolume()) << signal;
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0) << signal;

    // The temporary file that convert, get and new write through, half written.
    Child writer([&](std::string&) {
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      host::TemporaryFile temporary;
      std::string error;
      if (!temporary.Create(folder.Path().string(), 0666, error) || !temporary.Write(Bytes(50000, 1), error)) return 1;
      ::raise(signal);
      return 2;
    });
    EXPECT_EQ(writer.Wait().signal, signal);
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0) << signal;
  }
}

// With a file-size limit below the size of what is written, the write fails with "File too
// large", the program goes on to say so, and nothing is left behind: for a changed image and for
// a new output alike.
TEST(Interruption, AFileSizeLimitIsReportedAndLeavesNoTemporaryFile) {
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  fixtures::WriteFile(image, clitest::SampleVolume());
  fixtures::WriteFile(folder / "work.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume()));
  const std::vector<std::vector<std::string>> runs = {
      {"rm", image, "SCORES"},
      {"convert", folder / "work.dsk", "-o", folder / "out.vol"},
      {"new", folder / "new.vol", "--name", "NEW"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    Child child([&](std::string& err) {
      const struct rlimit limit = {100 * 1024, 100 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return RunCli(arguments)(err);
    });
    const Ended ended = child.Wait();
    EXPECT_EQ(ended.signal, 0) << arguments[0];
    EXPECT_EQ(ended.code, 1) << arguments[0];
    EXPECT_NE(ended.err.find("File too large"), std::string::npos) << arguments[0] << ": " << ended.err;
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0) << arguments[0];
  }
  EXPECT_EQ(fixtures::ReadFile(image), clitest::SampleVolume());
  EXPECT_FALSE(fs::exists(folder / "out.vol"));
  EXPECT_FALSE(fs::exists(folder / "new.vol"));
}

// A change removes the temporary files that runs which no longer exist left beside the image, and
// only those: not one whose process lives, nor one that a process holds (locked), nor anything
// that only looks like one.
TEST(Interruption, ALaterChangeRemovesOnlyTemporaryFilesOfEndedRuns) {
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  fixtures::WriteFile(image, clitest::SampleVolume());
  fixtures::WriteFile(folder / "file", Bytes(10, 1));
  const std::string ended = ".trovik-99999999-1.tmp";  // above any process number there can be
  const std::string living = ".trovik-" + std::to_string(::getppid()) + "-1.tmp";
  const std::string held = ".trovik-99999999-2.tmp";
  const std::vector<std::string> kept = {living, held, ".trovik-x-1.tmp", ".trovik-99999999-1.tmp.old",
                                         "notes-99999999-1.tmp"};
  for (const std::string& name : kept) fixtures::WriteFile(folder / name, Bytes(512, 0));
  fixtures::WriteFile(folder / ended, Bytes(143360, 0));
  const int holder = ::open((folder / held).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const CliRun put = Cli({"put", image, folder / "file"});
  ASSERT_EQ(put.code, 0) << put.err;
  EXPECT_FALSE(fs::exists(folder / ended));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
  ::close(holder);
}

// An image with other names (hard links) is refused, since replacing it would part it from them;
// --force changes this name only.
TEST(SharedImages, AnImageWithHardLinksIsRefusedUnlessForced) {
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  fixtures::WriteFile(image, clitest::SampleVolume());
  fs::create_hard_link(image, folder / "same.vol");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"rm", image, "SCORES"}, std::vector<std::string>{"crunch", folder / "same.vol"}}) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, 4) << arguments[0];
    EXPECT_NE(run.err.find("2 hard links"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(fixtures::ReadFile(image), clitest::SampleVolume());
  const CliRun forced = Cli({"rm", image, "SCORES", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(NamesOn(image).count("SCORES"), 0u);
  EXPECT_EQ(fixtures::ReadFile(folder / "same.vol"), clitest::SampleVolume());
}

// The replaced image keeps its owner and group. A user who may write the image but cannot give
// the new one its owner or group is refused; --force changes it, owned by that user, and says so.
TEST(SharedImages, TheImageKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  fixtures::TempFolder folder;
  const std::string image = folder / "work.vol";
  fixtures::WriteFile(image, clitest::SampleVolume());
  ASSERT_EQ(::chown(image.c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(image.c_str(), 0664), 0);
  ASSERT_EQ(Cli({"rm", image, "SCORES"}).code, 0);
  struct stat info {};
  ASSERT_EQ(::stat(image.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(info.st_mode & 07777, 0664u);

  // A member of group 5678, not its owner, in a folder every user may write: the group and the
  // mode are kept, so the next member can change it too; the owner only root could give is said.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const auto asUser = [&](uid_t user, gid_t group, const std::vector<std::string>& arguments) {
    Child child([&](std::string& err) {
      const gid_t groups[] = {group};
      if (::setgroups(1, groups) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) return 99;
      return RunCli(arguments)(err);
    });
    return child.Wait();
  };
  const Ended member = asUser(4321, 5678, {"rename", image, "HELLO.CODE", "OLD.CODE"});
  EXPECT_EQ(member.code, 0) << member.err;
  EXPECT_NE(member.err.find("warning"), std::string::npos) << member.err;
  ASSERT_EQ(::stat(image.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  const Ended nextMember = asUser(4322, 5678, {"rename", image, "OLD.CODE", "NEXT.CODE"});
  EXPECT_EQ(nextMember.code, 0) << nextMember.err;
  EXPECT_EQ(NamesOn(image).count("NEXT.CODE"), 1u);

  // A user outside the group who may write the image (mode 666) cannot give the new file its
  // group: refused, unless forced.
  ASSERT_EQ(::chmod(image.c_str(), 0666), 0);
  const Bytes before = fixtures::ReadFile(image);
  const Ended outsider = asUser(4400, 4400, {"rm", image, "SCORES"});
  EXPECT_EQ(outsider.code, 4) << outsider.err;
  EXPECT_NE(outsider.err.find("group"), std::string::npos) << outsider.err;
  EXPECT_EQ(fixtures::ReadFile(image), before);
  const Ended forced = asUser(4400, 4400, {"rm", image, "HELLO.TEXT", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_NE(forced.err.find("warning"), std::string::npos) << forced.err;
  EXPECT_EQ(NamesOn(image).count("HELLO.TEXT"), 0u);
  EXPECT_EQ(TemporaryFiles(folder.Path()), 0);
}

}  // namespace
#endif
