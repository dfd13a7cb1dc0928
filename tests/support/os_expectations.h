// What the file tests expect that truly differs between the systems they run on: the system's own
// error numbers to inject, and the few situations one system cannot set up. Everything else is
// shared, the codes those errors are reported with among it.
#pragma once

#include <string>

#ifndef _WIN32
#include <cerrno>
#endif

namespace fixtures::os {

#ifdef _WIN32
// GetLastError numbers, which the Windows backend passes on as they come.
constexpr int NoSuchFileError = 2;        // ERROR_FILE_NOT_FOUND
constexpr int TooManyOpenFilesError = 4;  // ERROR_TOO_MANY_OPEN_FILES
constexpr int AccessDeniedError = 5;      // ERROR_ACCESS_DENIED
constexpr int DiskFullError = 112;        // ERROR_DISK_FULL
constexpr int InvalidArgumentError = 87;  // ERROR_INVALID_PARAMETER
constexpr int DeviceFailureError = 1117;  // ERROR_IO_DEVICE
// A write the system refuses for a full disk carries the system's number, not "Disk full".
constexpr int DiskFullWriteCode = DiskFullError;
// Creating a symbolic link needs a privilege on Windows, and Wine cannot make one at all.
constexpr bool CanMakeSymlinks = false;
// Windows file systems ignore letter case: "Twin" and "TWIN" are one file.
constexpr bool NamesDifferingInCaseAreTwoFiles = false;
// Opening a file that another program holds without sharing it: ERROR_SHARING_VIOLATION.
constexpr int SharingViolationCode = 32;
#else
constexpr int NoSuchFileError = ENOENT;
constexpr int TooManyOpenFilesError = EMFILE;
constexpr int AccessDeniedError = EACCES;
constexpr int DiskFullError = ENOSPC;
constexpr int InvalidArgumentError = EINVAL;
constexpr int DeviceFailureError = EIO;
// The POSIX backend counts a write refused for a full disk as one that stored fewer bytes.
constexpr int DiskFullWriteCode = 101;
constexpr bool CanMakeSymlinks = true;
constexpr bool NamesDifferingInCaseAreTwoFiles = true;
// POSIX has no sharing modes: a file held by another program opens all the same.
constexpr int SharingViolationCode = 0;
#endif

// Whether this process holds the file at `path` open through any handle.
bool HeldOpen(const std::string& path);

// Holds a file open for reading and writing as another program would, sharing it for reading and
// writing with everyone else or with nobody; only Windows enforces the difference.
class ForeignHold {
 public:
  ForeignHold(const std::string& path, bool shared);
  ~ForeignHold();
  ForeignHold(const ForeignHold&) = delete;
  ForeignHold& operator=(const ForeignHold&) = delete;
  bool Held() const { return held_; }

 private:
  void* handle_ = nullptr;
  bool held_ = false;
};

}  // namespace fixtures::os
