// The Windows codes the POSIX backend reports, checked against Windows' own header where it exists.
#include <windows.h>

#include "platform/files/windows_errors.h"

namespace win = platform::win;

static_assert(win::ErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(win::ErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(win::ErrorTooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES);
static_assert(win::ErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(win::ErrorInvalidHandle == ERROR_INVALID_HANDLE);
static_assert(win::ErrorNotEnoughMemory == ERROR_NOT_ENOUGH_MEMORY);
static_assert(win::ErrorBadUnit == ERROR_BAD_UNIT);
static_assert(win::ErrorNotReady == ERROR_NOT_READY);
static_assert(win::ErrorCrc == ERROR_CRC);
static_assert(win::ErrorGenFailure == ERROR_GEN_FAILURE);
static_assert(win::ErrorSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(win::ErrorLockViolation == ERROR_LOCK_VIOLATION);
static_assert(win::ErrorNotSupported == ERROR_NOT_SUPPORTED);
static_assert(win::ErrorNetnameDeleted == ERROR_NETNAME_DELETED);
static_assert(win::ErrorFileExists == ERROR_FILE_EXISTS);
static_assert(win::ErrorInvalidParameter == ERROR_INVALID_PARAMETER);
static_assert(win::ErrorBrokenPipe == ERROR_BROKEN_PIPE);
static_assert(win::ErrorDiskFull == ERROR_DISK_FULL);
static_assert(win::ErrorInvalidName == ERROR_INVALID_NAME);
static_assert(win::ErrorNegativeSeek == ERROR_NEGATIVE_SEEK);
static_assert(win::ErrorSeekOnDevice == ERROR_SEEK_ON_DEVICE);
static_assert(win::ErrorBusy == ERROR_BUSY);
static_assert(win::ErrorFilenameExcedRange == ERROR_FILENAME_EXCED_RANGE);
static_assert(win::ErrorFileTooLarge == ERROR_FILE_TOO_LARGE);
static_assert(win::ErrorOperationAborted == ERROR_OPERATION_ABORTED);
static_assert(win::ErrorNoAccess == ERROR_NOACCESS);
static_assert(win::ErrorFileInvalid == ERROR_FILE_INVALID);
static_assert(win::ErrorIoDevice == ERROR_IO_DEVICE);
static_assert(win::ErrorDeviceNotConnected == ERROR_DEVICE_NOT_CONNECTED);
static_assert(win::ErrorNetworkUnreachable == ERROR_NETWORK_UNREACHABLE);
static_assert(win::ErrorHostUnreachable == ERROR_HOST_UNREACHABLE);
static_assert(win::ErrorFileCorrupt == ERROR_FILE_CORRUPT);
static_assert(win::ErrorTimeout == ERROR_TIMEOUT);
static_assert(win::ErrorUnrecognizedMedia == ERROR_UNRECOGNIZED_MEDIA);
static_assert(win::ErrorCantResolveFilename == ERROR_CANT_RESOLVE_FILENAME);
