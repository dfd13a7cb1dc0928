// The POSIX backend's own concerns: which Windows code each system error gives, and what the
// process settings of an unlucky user (umask, file-size limit) do to a run.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/files/os_file.h"
#include "platform/files/record_file.h"
#include "tests/support/code_of.h"
#include "tests/support/disk_images.h"

using platform::EInOutError;
using platform::TRecordFile;
using platform::os::Operation;
namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::CodeOf;

namespace {

constexpr Operation kOperations[] = {Operation::Open, Operation::Create, Operation::Position,
                                     Operation::Read, Operation::Write,  Operation::Close};

TEST(PosixErrorCodes, EachSystemErrorGivesTheWindowsCodeOfTheSameCondition) {
  struct Case {
    int error;
    int code;       // for every operation but the ones below
    int openCode;   // opening
    int writeCode;  // writing
  };
  const Case cases[] = {
      {ENOENT, 3, 2, 3},   // path not found; file not found when opening
      {ENOTDIR, 3, 3, 3},  // path not found
      {EMFILE, 4, 4, 4},
      {ENFILE, 4, 4, 4},  // too many open files
      {EACCES, 5, 5, 5},
      {EPERM, 5, 5, 5},
      {EROFS, 5, 5, 5},
      {EISDIR, 5, 5, 5},         // access denied
      {EBADF, 6, 6, 6},          // invalid handle
      {ENOMEM, 8, 8, 8},         // not enough memory
      {ENODEV, 20, 20, 20},      // bad unit
      {ENOMEDIUM, 21, 21, 21},   // device not ready
      {EBADMSG, 23, 23, 23},     // data error (CRC)
      {ETXTBSY, 32, 32, 32},     // sharing violation
      {EAGAIN, 33, 33, 33},      // lock violation
      {EOPNOTSUPP, 50, 50, 50},  // not supported
      {ECONNRESET, 64, 64, 64},
      {EREMOTEIO, 64, 64, 64},  // network name no longer available
      {EEXIST, 80, 80, 80},     // file exists
      {EINVAL, 87, 87, 87},     // invalid parameter
      {EPIPE, 109, 109, 109},   // broken pipe
      {ENOSPC, 112, 112, 101},
      {EDQUOT, 112, 112, 101},        // disk full; a write stores fewer bytes
      {ESPIPE, 132, 132, 132},        // seek on device
      {EBUSY, 170, 170, 170},         // busy
      {ENAMETOOLONG, 206, 206, 206},  // file name exceeds range
      {EFBIG, 223, 223, 223},
      {EOVERFLOW, 223, 223, 223},  // file too large
      {EINTR, 995, 995, 995},      // operation aborted
      {EFAULT, 998, 998, 998},     // invalid access to memory
      {ESTALE, 1006, 1006, 1006},  // file invalid
      {EIO, 1117, 1117, 1117},     // I/O device error
      {ENXIO, 1167, 1167, 1167},   // device not connected
      {ENETUNREACH, 1231, 1231, 1231},
      {EHOSTUNREACH, 1232, 1232, 1232},
      {EUCLEAN, 1392, 1392, 1392},  // file corrupt
      {ETIMEDOUT, 1460, 1460, 1460},
      {EMEDIUMTYPE, 1785, 1785, 1785},  // unrecognized media
      {ELOOP, 1921, 1921, 1921},        // name cannot be resolved
      {EDOM, 31, 31, 31},
      {ECHILD, 31, 31, 31},  // anything unlisted: general failure
  };
  for (const Case& c : cases) {
    for (const Operation operation : kOperations) {
      const int expected = operation == Operation::Open    ? c.openCode
                           : operation == Operation::Write ? c.writeCode
                                                           : c.code;
      EXPECT_EQ(platform::os::CodeForOsError(operation, c.error), expected)
          << "errno " << c.error << " operation " << static_cast<int>(operation);
    }
  }
}

TEST(PosixErrorCodes, NoSystemErrorBorrowsAMessageOfAConditionThatDidNotHappen) {
  // The messages of 2 to 5, 100, 101, 103 and 106 name their condition; a system error may give one
  // of them only for that very condition.
  const std::set<int> named = {ENOENT, ENOTDIR, EMFILE, ENFILE, EACCES, EPERM, EROFS, EISDIR};
  for (int error = 1; error < 256; ++error) {
    for (const Operation operation : kOperations) {
      const int code = platform::os::CodeForOsError(operation, error);
      SCOPED_TRACE("errno " + std::to_string(error) + " operation " + std::to_string(static_cast<int>(operation)));
      if (code >= 2 && code <= 5) {
        EXPECT_TRUE(named.count(error));
      }
      if (code == 101) {
        EXPECT_TRUE(operation == Operation::Write && (error == ENOSPC || error == EDQUOT));
      }
      EXPECT_NE(code, 100);
      EXPECT_NE(code, 103);
      EXPECT_NE(code, 106);
      EXPECT_GT(code, 0);
    }
  }
}

class PosixFileTest : public ::testing::Test {
 protected:
  fixtures::TempFolder temp;
};

TEST_F(PosixFileTest, RealSystemFailuresCarryWindowsCodes) {
  fs::create_symlink("loop-b", temp / "loop-a");
  fs::create_symlink("loop-a", temp / "loop-b");
  const std::pair<std::string, int> cases[] = {
      {"loop-a", 1921},              // ELOOP
      {std::string(256, 'n'), 206},  // ENAMETOOLONG: a part over 255 bytes in a name within the limit
  };
  const fs::path previous = fs::current_path();
  fs::current_path(temp.Path());
  for (const auto& testCase : cases) {
    // Named copies rather than a structured binding: clang 14 cannot capture a binding in a lambda.
    const std::string& name = testCase.first;
    const int code = testCase.second;
    TRecordFile file;
    EXPECT_EQ(CodeOf([&] { file.OpenForReading(name); }), code) << name;
    EXPECT_EQ(CodeOf([&] { file.Create(name); }), code) << name;
  }
  fs::current_path(previous);
}

TEST_F(PosixFileTest, AUmaskWithoutTheOwnersWriteBitStillLetsANewDestinationBeWritten) {
  const std::string dest = temp / "out.vol";
  const mode_t previous = umask(0277);
  TRecordFile file;
  const int created = CodeOf([&] { file.Create(dest); });
  int written = -1;
  if (created == 0) {
    written = CodeOf([&] {
      const Bytes record(256, 0x5A);
      file.Position(0);
      file.WriteRecord(record.data());
      file.Close();
    });
  }
  // Once there, the file is read-only as the umask made it, and refused like any read-only file.
  const int again = CodeOf([&] { file.Create(dest); });
  umask(previous);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(fixtures::ReadFile(dest), Bytes(256, 0x5A));
  EXPECT_EQ(fs::status(dest).permissions() & fs::perms::all, fs::perms::owner_read);
  EXPECT_EQ(again, 5);
}

// Writes records until one fails under a file-size limit, in a child process whose limit and
// signal settings die with it; reports the code and the file's size on standard error.
void WriteUnderFileSizeLimit(const std::string& dest, rlim_t limit) {
  const rlimit lowered{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) std::_Exit(2);
  TRecordFile file;
  file.Create(dest);
  const Bytes record(256, 0x11);
  int code = 0;
  for (int n = 0; n < 100 && code == 0; ++n) {
    code = CodeOf([&] {
      file.Position(n);
      file.WriteRecord(record.data());
    });
  }
  std::fprintf(stderr, "code=%d size=%ju\n", code, static_cast<std::uintmax_t>(fs::file_size(dest)));
  std::_Exit(0);
}

TEST_F(PosixFileTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The limit at a record's end, and inside a record, whose bytes up to the limit are stored.
  EXPECT_EXIT(WriteUnderFileSizeLimit(temp / "at.vol", 2560), ::testing::ExitedWithCode(0), "code=223 size=2560");
  EXPECT_EXIT(WriteUnderFileSizeLimit(temp / "inside.vol", 2660), ::testing::ExitedWithCode(0), "code=223 size=2660");
}

}  // namespace
