// The floor of trovik.exe's start-up: the barest Win32 program with a window of the main window's
// size and place, showing one label, built with the same compiler, linked the same way and
// carrying the same manifest (scripts/bench.sh builds it).
#include <windows.h>

#include "bench/bare_win32.h"
#include "platform/ui/win32/first_paint_stamp.h"

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  HWND window = MainSizedWindow(instance, L"BareWindow", L"Bare", Procedure);
  CreateWindowExW(0, L"STATIC", L"BLOCK = 0", WS_CHILD | WS_VISIBLE, 600, 504, 80, 16, window, nullptr, instance,
                  nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);
  TFirstPaintStamp firstPaint;
  MSG message;
  while (firstPaint.BeforeWait(), GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
