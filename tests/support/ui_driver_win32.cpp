// The test driver on Win32: keystrokes and clicks as window messages through the thread's queue,
// handled by a loop that translates keys into characters as the program's own loop does. The
// modifiers held are the thread's keyboard state, which is what the layer reads.
#include "platform/ui/win32/native.h"
#include "tests/support/ui_driver.h"

// After the layer's headers, whose message and key numbers it defines again as macros.
#include <windows.h>

#include <string_view>

namespace ui_driver {
namespace {

void HoldModifiers(TShiftState shift) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  for (auto [flag, key] : {std::pair{ssShift, VK_SHIFT}, std::pair{ssCtrl, VK_CONTROL}, std::pair{ssAlt, VK_MENU}})
    keys[key] = (shift & flag) ? 0x80 : 0;
  SetKeyboardState(keys);
}

// A keystroke as the keyboard queues it: the key-down, whose character the loop's translation
// makes, then the key-up.
void Keystroke(TKey key, TShiftState shift) {
  HoldModifiers(shift);
  const UINT down = (shift & ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  PostMessageW(GetFocus(), down, key, 1);
  ProcessEvents();
  PostMessageW(GetFocus(), down + 1, key, 0xC0000001);
  ProcessEvents();
  HoldModifiers(0);
}

LPARAM Middle(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return MAKELPARAM(client.right / 2, client.bottom / 2);
}

void ClickAt(HWND window, LPARAM point) {
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ProcessEvents();
  PostMessageW(window, WM_LBUTTONUP, 0, point);
  ProcessEvents();
}

}  // namespace

bool ShowActive(TForm& form) {
  form.Show();
  ProcessEvents();
  return GetActiveWindow() == form.Native() || Activate(form);
}

bool Activate(TForm& form) {
  SetActiveWindow(form.Native());
  ProcessEvents();
  return GetActiveWindow() == form.Native();
}

void ProcessEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // What the program's loop does once nothing is queued.
  RunIdleWork();
}

void Press(TKey key, TShiftState shift) { Keystroke(key, shift); }

void Type(std::u16string_view text) {
  for (char16_t c : text) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letterOrDigit) {
      Keystroke(static_cast<TKey>(c >= 'a' ? c - 'a' + 'A' : c), (c >= 'A' && c <= 'Z') ? ssShift : 0);
    } else {
      PostMessageW(GetFocus(), WM_CHAR, c, 1);
      ProcessEvents();
    }
  }
}

void QueueKey(TKey key) { PostMessageW(GetFocus(), WM_KEYDOWN, key, 1); }

bool HasFocus(const TControl& control) { return control.Native() && GetFocus() == control.Native(); }

void Click(const TControl& control) { ClickAt(control.Native(), Middle(control.Native())); }

void ClickArrow(const TUpDown& upDown, TUDBtnType arrow) {
  // The stepper lies left to right: the previous arrow in its left half, the next in its right.
  HWND window = upDown.ArrowButton(arrow);
  RECT client{};
  GetClientRect(window, &client);
  const int x = arrow == btNext ? client.right * 3 / 4 : client.right / 4;
  ClickAt(window, MAKELPARAM(x, client.bottom / 2));
}

void Close(TForm& form) {
  SendMessageW(form.Native(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ProcessEvents();
}

bool IsShown(const TForm& form) { return form.Native() && IsWindowVisible(form.Native()); }

void SetClipboardText(const TString& text) { PutOnClipboard(nullptr, text.Wide()); }

int TextWidth(const TControl& control, const TString& text) {
  // A label has no window: its form draws it, in the form's font.
  HWND window = control.Native() ? control.Native() : FormWindowOf(control);
  HDC dc = GetDC(window);
  const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.Wide().size()), &size);
  SelectObject(dc, before);
  ReleaseDC(window, dc);
  return Unscaled(size.cx, DpiOf(window));
}

int NativeWidth(const TControl& control) {
  ProcessEvents();
  // A label is drawn by its form across its place.
  if (!control.Native()) {
    const UINT dpi = DpiOf(FormWindowOf(control));
    const RECT place = PlaceOnForm(control, dpi);
    return Unscaled(place.right - place.left, dpi);
  }
  RECT frame{};
  GetWindowRect(control.Native(), &frame);
  return Unscaled(frame.right - frame.left, DpiOf(control.Native()));
}

// The system's boxes run a loop of their own, which a thread timer reaches: each turn looks for a
// box of this thread that is up, takes input (a box whose own box is up in front of it takes none)
// and is not yet answered. A box with a Help button has it pressed first: the box that brings is
// read as the details and closed, and the box behind it then answered.
struct TBoxAnswerer::TWatch {
  std::vector<TKey> keys;
  std::vector<TShownBox> boxes;
  HWND answered = nullptr;
  HWND asked = nullptr;    // the box whose Help was pressed
  HWND details = nullptr;  // the box its Help brought, once read
  UINT_PTR timer = 0;

  static TWatch* current;

  static HWND BoxUp() {
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          wchar_t className[16] = {};
          GetClassNameW(window, className, 16);
          if (IsWindowVisible(window) && IsWindowEnabled(window) && std::wstring_view(className) == L"#32770") {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box;
  }

  // Into the box's own queue, where its loop lets the dialog manager see the keystroke.
  static void Keystroke(HWND box, TKey key) {
    HWND focus = GetFocus();
    HWND target = focus && (focus == box || IsChild(box, focus)) ? focus : box;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
  }

  static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
    TWatch* watch = current;
    if (!watch) return;
    HWND box = BoxUp();
    if (!box || box == watch->answered || box == watch->details) return;
    if (watch->asked && !watch->details) {
      if (box == watch->asked) return;  // its Help not handled yet
      watch->boxes.back().details = WindowText(GetDlgItem(box, 0xFFFF));
      watch->details = box;
      Keystroke(box, VK_RETURN);
      return;
    }
    if (box != watch->asked) {
      watch->boxes.push_back({WindowText(box), WindowText(GetDlgItem(box, 0xFFFF)), TString()});
      if (HWND help = GetDlgItem(box, IDHELP)) {
        watch->asked = box;
        watch->details = nullptr;
        PostMessageW(help, BM_CLICK, 0, 0);
        return;
      }
    }
    watch->asked = nullptr;
    watch->details = nullptr;
    watch->answered = box;
    TKey key = VK_RETURN;
    if (!watch->keys.empty()) {
      key = watch->keys.front();
      watch->keys.erase(watch->keys.begin());
    }
    Keystroke(box, key);
  }
};

TBoxAnswerer::TWatch* TBoxAnswerer::TWatch::current = nullptr;

TBoxAnswerer::TBoxAnswerer(std::vector<TKey> keys) : watch_(std::make_unique<TWatch>()) {
  watch_->keys = std::move(keys);
  TWatch::current = watch_.get();
  watch_->timer = SetTimer(nullptr, 0, 10, &TWatch::Look);
}

TBoxAnswerer::~TBoxAnswerer() {
  KillTimer(nullptr, watch_->timer);
  TWatch::current = nullptr;
}

const std::vector<TShownBox>& TBoxAnswerer::Boxes() const { return watch_->boxes; }

}  // namespace ui_driver
