// trovik.exe's window built straight on the API, with nothing of the program's own: the same form
// with the same eight system controls in the same places, styles and fonts, with texts about as
// long, its four labels drawn in its paint. Started beside trovik.exe, it shows what the window's
// native controls cost by themselves, apart from the layer that builds them.
#include <windows.h>

#include <commctrl.h>

#include "bench/bare_win32.h"
#include "platform/ui/win32/first_paint_stamp.h"

namespace {

HFONT formFont;

struct TLabelText {
  int Left, Top;
  const wchar_t* Caption;
};

constexpr TLabelText kLabels[] = {{8, 16, L"Original floppy image to read"},
                                  {8, 128, L"Label4"},
                                  {600, 504, L"Label5"},
                                  {8, 48, L"Name of destination file"}};

LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HGDIOBJ old = SelectObject(dc, formFont);
      SetBkMode(dc, TRANSPARENT);
      for (const TLabelText& label : kLabels)
        TextOutW(dc, label.Left, label.Top, label.Caption, lstrlenW(label.Caption));
      SelectObject(dc, old);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(formFont);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, msg, wParam, lParam);
  }
}

HFONT Font(const wchar_t* name, int height, bool fixed) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                     name);
}

HWND Child(HWND form, const wchar_t* className, DWORD style, int left, int top, int width, int height,
           const wchar_t* text, HFONT font, DWORD extendedStyle = 0) {
  HWND child = CreateWindowExW(extendedStyle, className, L"", WS_CHILD | WS_VISIBLE | style, left, top, width, height,
                               form, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The text after the font, so that it is laid out once.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowTextW(child, text);
  return child;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  formFont = Font(L"MS Sans Serif", 11, false);
  HWND window =
      MainSizedWindow(instance, L"BareControls", L"BareControls", Procedure, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
  // About as long as the window's help text.
  wchar_t help[800];
  int at = 0;
  for (int line = 0; line < 13; ++line) {
    for (const wchar_t* word = L"Apple Pascal floppy image, DOS 3.3 order, 280 blocks."; *word;) help[at++] = *word++;
    help[at++] = L'\r';
    help[at++] = L'\n';
  }
  help[at] = L'\0';
  const DWORD field = WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
  const DWORD memo = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
  HWND first = Child(window, L"EDIT", field, 152, 16, 281, 21, L"C:\\APPLE EMULATORS\\APPLE DISKS\\SCRATCH.DSK",
                     formFont, WS_EX_CLIENTEDGE);
  Child(window, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 8, 80, 393, 41,
        L"START: Convert 280 block Apple disk image to .VOL file. Write to destination file", formFont);
  Child(window, L"EDIT", memo | ES_AUTOHSCROLL, 440, 56, 457, 441, L"Memo1", Font(L"Lucida Console", 12, true),
        WS_EX_CLIENTEDGE);
  HWND stepper = Child(window, UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_HORZ | WS_DISABLED, 656, 512, 89, 33, L"", formFont);
  SendMessageW(stepper, UDM_SETRANGE32, 0, 2000);
  Child(window, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE | WS_DISABLED, 440, 504, 153, 49,
        L"Browse raw sector data", formFont);
  Child(window, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 440, 16, 57, 21, L"Select....", formFont);
  Child(window, L"EDIT", field, 152, 48, 281, 21, L"C:\\IISOURCE\\TEMP.VOL", formFont, WS_EX_CLIENTEDGE);
  Child(window, L"EDIT", memo, 8, 152, 425, 385, help, Font(L"MS Sans Serif", 13, false), WS_EX_CLIENTEDGE);
  ShowWindow(window, show);
  SetFocus(first);
  UpdateWindow(window);
  TFirstPaintStamp firstPaint;
  MSG message;
  while (firstPaint.BeforeWait(), GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
