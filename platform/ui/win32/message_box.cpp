// The message box, error box and question over the system's MessageBoxW, captioned with the
// application title, centred on the screen. The rules of their texts are shared (../message_box.cpp).
#include "platform/ui/message_box.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

namespace {

HHOOK placing = nullptr;
HHOOK escaping = nullptr;

// Moves the box to the middle of the screen's work area as it is activated.
LRESULT CALLBACK PlaceBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    RECT frame{};
    RECT work{};
    GetWindowRect(box, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(box, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UnhookWindowsHookEx(placing);
    placing = nullptr;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A Yes/No box has no Cancel, so the system gives Esc no meaning there; in a question Esc answers
// No, as Enter does.
LRESULT CALLBACK EscapeAnswersNo(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
    if (HWND no = GetDlgItem(GetAncestor(message->hwnd, GA_ROOT), IDNO)) {
      SendMessageW(no, BM_CLICK, 0, 0);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int ShowBox(const TString& text, UINT type) {
  // A held arrow or a pressed button lets go: the box takes the mouse, and nothing behind it
  // goes on repeating.
  ReleaseCapture();
  placing = SetWindowsHookExW(WH_CBT, PlaceBox, nullptr, GetCurrentThreadId());
  // Owned by the window that is active, which it disables while it is up; application-modal.
  const TString title = ApplicationTitle();
  const int answer =
      MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), type | MB_APPLMODAL | MB_SETFOREGROUND);
  if (placing) {
    UnhookWindowsHookEx(placing);
    placing = nullptr;
  }
  return answer;
}

}  // namespace

// The system's box wraps the text itself and never breaks a word, so a name stays whole as long as
// it fits on the screen.
void ShowMessage(const TString& text, std::ptrdiff_t) { ShowBox(text, MB_OK); }

void ShowErrorBox(const TString& message) { ShowBox(ErrorBoxText(message), MB_OK | MB_ICONSTOP); }

bool AskYesNo(const TString& text) {
  escaping = SetWindowsHookExW(WH_MSGFILTER, EscapeAnswersNo, nullptr, GetCurrentThreadId());
  const int answer = ShowBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  UnhookWindowsHookEx(escaping);
  escaping = nullptr;
  return answer == IDYES;
}
