// The bench's mark of a Windows program's first paint (bench/wine_startup.sh), shared word for word
// by trovik.exe's message loop and the bare windows it is timed against, so all are stamped the
// same way.
// Only when TROVIK_BENCH_FIRST_PAINT names a file: the first time the thread finds nothing queued
// and nothing left to paint, that file gets the wall clock in nanoseconds since 1970. That is the
// moment the first paint is done and, under Wine, on the X server: an empty PeekMessage flushes
// the window surfaces there. Without the variable it costs one look-up at start and nothing after.
#pragma once

#include <windows.h>

class TFirstPaintStamp {
 public:
  TFirstPaintStamp() {
    DWORD length = GetEnvironmentVariableW(L"TROVIK_BENCH_FIRST_PAINT", file_, MAX_PATH);
    pending_ = length > 0 && length < MAX_PATH;
  }

  // Called before each wait for a message, once the window has been shown.
  void BeforeWait() {
    if (!pending_) return;
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) return;
    pending_ = false;
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    // From hundreds of nanoseconds since 1601 to nanoseconds since 1970.
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const unsigned long long nanoseconds = (ticks - 116444736000000000ULL) * 100;
    char text[24];
    int at = sizeof(text);
    text[--at] = '\n';
    unsigned long long rest = nanoseconds;
    do {
      text[--at] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest);
    HANDLE out = CreateFileW(file_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(out, text + at, static_cast<DWORD>(sizeof(text) - at), &written, nullptr);
    CloseHandle(out);
  }

 private:
  wchar_t file_[MAX_PATH] = {};
  bool pending_ = false;
};
