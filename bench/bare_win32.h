// What the bare Win32 programs the Wine benches time trovik.exe against have in common: a
// top-level window of a class of their own, at the place and size of trovik.exe's main window.
#pragma once

#include <windows.h>

// Registers the class and makes its window, not yet shown: its client area is 902 by 554 at
// 247,114, as trovik.exe's is.
inline HWND MainSizedWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title, WNDPROC procedure,
                            DWORD style = WS_OVERLAPPEDWINDOW) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
  RECT frame{0, 0, 902, 554};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  return CreateWindowExW(0, className, title, style, 247 + frame.left, 114 + frame.top, frame.right - frame.left,
                         frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
}
