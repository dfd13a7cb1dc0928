// TUpDown over the common controls' up-down: the control repeats a held arrow by itself and stops
// when a modal box takes the mouse; each press comes as a notification to the form, and the step
// is the layer's own (../updown.cpp).
#include "platform/ui/updown.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

#include <commctrl.h>

HWND TUpDown::ArrowButton(TUDBtnType) const { return Native(); }

HWND TUpDown::CreateNative(HWND parent) {
  DWORD style = UDS_ARROWKEYS;
  if (orientation_ == udHorizontal) style |= UDS_HORZ;
  HWND window = MakeChild(*this, UPDOWN_CLASSW, style, parent);
  SendMessageW(window, UDM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
  SendMessageW(window, UDM_SETPOS32, 0, static_cast<LPARAM>(position_));
  return window;
}

namespace {

// Posted to the control after a failed step: it is made anew, and its repeat goes with the old one.
constexpr UINT kRenew = WM_APP + 1;

}  // namespace

bool TUpDown::NativeEvent(TWindowMessage* message) {
  if (message->Msg == kRenew) {
    RecreateWnd();
    return true;
  }
  if (message->Msg != WM_NOTIFY) return false;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(message->LParam);
  if (change->hdr.code != UDN_DELTAPOS) return false;
  // The layer keeps the position and makes the step; the control's own position stays put.
  message->Result = TRUE;
  // A held arrow repeats on a timer, which fires on inside the loop of a box that a failing step
  // shows: those repeats are dropped, and once the box is answered the control is made anew, which
  // ends its repeat, so a held arrow over a failing read gives one box.
  static bool stepping = false;
  if (stepping || change->iDelta == 0) return true;
  stepping = true;
  const bool stepped = Dispatch([&] { Step(change->iDelta > 0 ? btNext : btPrev); });
  stepping = false;
  if (!stepped) PostMessageW(message->Window, kRenew, 0, 0);
  return true;
}
