// TButton over the system's BUTTON control; its press reaches OnClick through the form's
// notification and the layer's dispatch point.
#include "platform/ui/button.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

void TButton::SetCaption(const TString& value) {
  caption_ = value;
  if (Native()) SetWindowTextW(Native(), caption_.c_str());
}

HWND TButton::CreateNative(HWND parent) {
  return MakeChild(*this, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, parent, caption_.c_str());
}

bool TButton::NativeEvent(TWindowMessage* message) {
  switch (message->Msg) {
    case WM_COMMAND:
      if (HIWORD(message->WParam) != BN_CLICKED) return false;
      if (OnClick) OnClick(this);
      return true;
    case WM_KEYDOWN:
      // Enter on a focused button presses it, as Space does.
      if (message->WParam != VK_RETURN) return false;
      SendMessageW(message->Window, BM_CLICK, 0, 0);
      return true;
    case WM_CHAR: return message->WParam == '\r';  // no beep for Enter's character
    default: return false;
  }
}
