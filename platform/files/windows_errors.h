// Windows system error codes (GetLastError numbers) that the POSIX backend reports, so that a
// failure shows the same code and message on every system. Values as in Windows' winerror.h.
#pragma once

namespace platform::win {

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorTooManyOpenFiles = 4;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorInvalidHandle = 6;
constexpr int ErrorNotEnoughMemory = 8;
constexpr int ErrorBadUnit = 20;
constexpr int ErrorNotReady = 21;
constexpr int ErrorCrc = 23;
constexpr int ErrorGenFailure = 31;
constexpr int ErrorSharingViolation = 32;
constexpr int ErrorLockViolation = 33;
constexpr int ErrorNotSupported = 50;
constexpr int ErrorNetnameDeleted = 64;
constexpr int ErrorFileExists = 80;
constexpr int ErrorInvalidParameter = 87;
constexpr int ErrorBrokenPipe = 109;
constexpr int ErrorDiskFull = 112;
constexpr int ErrorInvalidName = 123;
constexpr int ErrorNegativeSeek = 131;
constexpr int ErrorSeekOnDevice = 132;
constexpr int ErrorBusy = 170;
constexpr int ErrorFilenameExcedRange = 206;
constexpr int ErrorFileTooLarge = 223;
constexpr int ErrorOperationAborted = 995;
constexpr int ErrorNoAccess = 998;
constexpr int ErrorFileInvalid = 1006;
constexpr int ErrorIoDevice = 1117;
constexpr int ErrorDeviceNotConnected = 1167;
constexpr int ErrorNetworkUnreachable = 1231;
constexpr int ErrorHostUnreachable = 1232;
constexpr int ErrorFileCorrupt = 1392;
constexpr int ErrorTimeout = 1460;
constexpr int ErrorUnrecognizedMedia = 1785;
constexpr int ErrorCantResolveFilename = 1921;

}  // namespace platform::win
