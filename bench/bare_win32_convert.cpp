// The floor of trovik.exe's START: the barest Win32 program with a window and one button that, when
// pressed, moves the 280 blocks of a 140 KB image as 1,120 record transfers of 256 bytes in the
// conversion's order (two sector reads, two record writes a block) and says so in one MessageBoxW.
// Built with the same compiler, linked the same way and carrying the same manifest as trovik.exe
// (scripts/bench.sh builds it). Usage: bare_win32_convert.exe SOURCE DESTINATION
#include <windows.h>

#include "bench/bare_win32.h"

#include <string>

namespace {

// The sectors holding the two halves of block n, within its track (track n div 8).
constexpr int kFirstHalfSector[8] = {0, 13, 11, 9, 7, 5, 3, 1};
constexpr int kSecondHalfSector[8] = {14, 12, 10, 8, 6, 4, 2, 15};
constexpr DWORD kRecord = 256;

std::wstring source;
std::wstring destination;

bool Transfer(HANDLE from, LONG record, HANDLE to, LONG at, unsigned char* buffer, bool write) {
  DWORD count = 0;
  if (!write) {
    SetFilePointer(from, record * static_cast<LONG>(kRecord), nullptr, FILE_BEGIN);
    return ReadFile(from, buffer, kRecord, &count, nullptr) && count == kRecord;
  }
  SetFilePointer(to, at * static_cast<LONG>(kRecord), nullptr, FILE_BEGIN);
  return WriteFile(to, buffer, kRecord, &count, nullptr) && count == kRecord;
}

bool Convert() {
  const HANDLE in = CreateFileW(source.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE out = CreateFileW(destination.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE;
  unsigned char block[2][kRecord];
  for (int n = 0; ok && n < 280; ++n) {
    const LONG track = n / 8 * 16;
    ok = Transfer(in, track + kFirstHalfSector[n % 8], out, 0, block[0], false) &&
         Transfer(in, track + kSecondHalfSector[n % 8], out, 0, block[1], false) &&
         Transfer(in, 0, out, 2 * n, block[0], true) && Transfer(in, 0, out, 2 * n + 1, block[1], true);
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  return ok;
}

LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const std::wstring text = Convert() ? L"Disc IMAGE converted, saved in " + destination : L"I/O error";
    MessageBoxW(window, text.c_str(), L"bare", MB_OK);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  if (__argc < 3) return 2;
  source = __wargv[1];
  destination = __wargv[2];
  HWND window = MainSizedWindow(instance, L"BareWindow", L"Bare", Procedure);
  // Where trovik.exe has START.
  CreateWindowExW(0, L"BUTTON", L"START", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 8, 80, 393, 41, window,
                  nullptr, instance, nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
