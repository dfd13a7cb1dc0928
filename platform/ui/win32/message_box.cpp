// The message box, error box and question over the system's message box, captioned with the
// application title, centred on the screen, their text copied by Ctrl+C; a question's details
// behind its Help button. The rules of their texts
// are shared (../message_box.cpp).
#include <string>

#include "platform/ui/message_box.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

namespace {

// The control of a message box that holds its text.
constexpr int kBoxTextId = 0xFFFF;

HHOOK placing = nullptr;
HHOOK filtering = nullptr;
// Where the file name at the end of the box's text starts, or -1.
std::ptrdiff_t wholeFrom = -1;

void MoveChild(HWND box, HWND child, int dx, int dy) {
  RECT place{};
  GetWindowRect(child, &place);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(child, nullptr, place.left + dx, place.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The system's box wraps its text at a width of its own and may break a name at a "\" (Wine
// does), so a text ending in a name that does not fit on one line gets a box as wide as the line
// needs, as far as the work area allows; the buttons stay centred below it.
void KeepNameWhole(HWND box, const RECT& work) {
  HWND label = GetDlgItem(box, kBoxTextId);
  if (!label) return;
  const std::wstring text = WindowText(label).Wide();
  RECT shown{};
  GetClientRect(label, &shown);
  HDC dc = GetDC(label);
  const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT line{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &line, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, before);
  ReleaseDC(label, dc);
  const int grow = line.right - shown.right;
  RECT frame{};
  GetWindowRect(box, &frame);
  if (grow <= 0 || frame.right - frame.left + grow > work.right - work.left) return;
  // One line now: the buttons move up by what the wrapped lines took beyond it.
  const int shrink = shown.bottom - line.bottom > 0 ? shown.bottom - line.bottom : 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) >= IDOK && GetDlgCtrlID(child) <= IDCONTINUE) MoveChild(box, child, grow / 2, -shrink);
  SetWindowPos(label, nullptr, 0, 0, shown.right + grow, shown.bottom - shrink,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top - shrink,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(box, nullptr, TRUE);
}

// The details of the question that is up, and its box's own procedure.
const TString* questionDetails = nullptr;
WNDPROC questionProcedure = nullptr;

int ShowBox(const TString& text, UINT type, std::ptrdiff_t nameFrom);

// The question's Help button (and F1): its details in a box of their own in front of it. The
// backend does this itself, as Wine's box does nothing for Help. The press left the focus on Help,
// where Enter would only show the details again: it goes back to No, the default.
LRESULT CALLBACK QuestionProcedure(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC original = questionProcedure;
  if ((msg == WM_COMMAND && LOWORD(wParam) == IDHELP) || msg == WM_HELP) {
    if (questionDetails) ShowBox(*questionDetails, MB_OK, -1);
    if (HWND no = GetDlgItem(box, IDNO)) SendMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(no), TRUE);
    return TRUE;
  }
  return CallWindowProcW(original, box, msg, wParam, lParam);
}

// Sizes the box for a name that must stay whole, and moves it to the middle of the screen's work
// area, once the box has laid itself out (the end of its WM_INITDIALOG; Wine activates it before).
LRESULT CALLBACK PlaceBox(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_INITDIALOG && GetDlgItem(call->hwnd, kBoxTextId)) {
    const HWND box = call->hwnd;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (wholeFrom >= 0) KeepNameWhole(box, work);
    if (questionDetails && GetDlgItem(box, IDHELP))
      questionProcedure = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QuestionProcedure)));
    RECT frame{};
    GetWindowRect(box, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(box, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UnhookWindowsHookEx(placing);
    placing = nullptr;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Ctrl+C puts the box on the clipboard as text, as Windows' own box does (Wine's copies nothing):
// caption, text and buttons between rules, lines ending in CR LF.
void CopyBox(HWND box) {
  std::wstring buttons;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) < IDOK || GetDlgCtrlID(child) > IDCONTINUE) continue;
    std::wstring caption = WindowText(child).Wide();
    std::erase(caption, L'&');
    buttons += caption + L"   ";
  }
  const TString copy = MessageBoxCopyText(WindowText(box), WindowText(GetDlgItem(box, kBoxTextId)), TString(buttons));
  std::wstring text;
  for (wchar_t c : copy.Wide()) text += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
  PutOnClipboard(box, text);
}

// The keys of a box's own loop: Ctrl+C copies it, and in a question, which has no Cancel and so
// gets no meaning for Esc from the system, Esc answers No, as Enter does.
LRESULT CALLBACK FilterBoxKeys(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN) {
    HWND box = GetAncestor(message->hwnd, GA_ROOT);
    if (message->wParam == 'C' && GetKeyState(VK_CONTROL) < 0 && GetDlgItem(box, kBoxTextId)) {
      CopyBox(box);
      return 1;
    }
    if (message->wParam == VK_ESCAPE) {
      if (HWND no = GetDlgItem(box, IDNO)) {
        SendMessageW(no, BM_CLICK, 0, 0);
        return 1;
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int ShowBox(const TString& text, UINT type, std::ptrdiff_t nameFrom = -1) {
  // A held arrow or a pressed button lets go: the box takes the mouse, and nothing behind it
  // goes on repeating.
  ReleaseCapture();
  wholeFrom = nameFrom;
  placing = SetWindowsHookExW(WH_CALLWNDPROCRET, PlaceBox, nullptr, GetCurrentThreadId());
  // A box shown from a box's handler finds the hook in place already.
  const bool filters = filtering == nullptr;
  if (filters) filtering = SetWindowsHookExW(WH_MSGFILTER, FilterBoxKeys, nullptr, GetCurrentThreadId());
  // Owned by the window that is active, which it disables while it is up; application-modal.
  const TString title = ApplicationTitle();
  const int answer =
      MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(), type | MB_APPLMODAL | MB_SETFOREGROUND);
  if (placing) {
    UnhookWindowsHookEx(placing);
    placing = nullptr;
  }
  if (filters) {
    UnhookWindowsHookEx(filtering);
    filtering = nullptr;
  }
  return answer;
}

}  // namespace

void ShowMessage(const TString& text, std::ptrdiff_t nameFrom) { ShowBox(text, MB_OK, nameFrom); }

void ShowErrorBox(const TString& message) { ShowBox(ErrorBoxText(message), MB_OK | MB_ICONSTOP); }

bool AskYesNo(const TString& text, const TString& details) {
  constexpr UINT kQuestion = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
  if (details.isEmpty()) return ShowBox(text, kQuestion) == IDYES;
  const TString* before = questionDetails;
  questionDetails = &details;
  const int answer = ShowBox(text, kQuestion | MB_HELP);
  questionDetails = before;
  return answer == IDYES;
}
