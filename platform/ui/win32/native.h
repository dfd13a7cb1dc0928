// The Win32 side of a control: its window, the subclassed window procedure that hands the window's
// messages to the control inside the dispatch point, and the helpers the backend's files share.
// Private to the Win32 backend.
#pragma once

#include <string_view>

#include "platform/ui/control.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

// A message as a control's NativeEvent sees it; Result is what the window procedure returns when
// the control consumes the message.
struct TWindowMessage {
  HWND Window;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = 0;
};

class TNativeBridge {
 public:
  explicit TNativeBridge(TControl* control) : control_(control) {}

  // Makes window this control's native window and routes its messages through the control.
  void Attach(HWND window);
  // Hands the window back to its class's own procedure; the window stays.
  void Detach();
  // The class's own procedure, past the layer's steps.
  LRESULT CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam);

  // The control a window of this backend belongs to, or nullptr.
  static TControl* ControlOf(HWND window);
  // The layer's messages of a control's window, then the window's own procedure.
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The form's handler of a child's notification (WM_COMMAND, WM_NOTIFY): to the child's NativeEvent.
  static bool Reflect(HWND child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // WS_VISIBLE and WS_DISABLED as the control's Visible and Enabled ask.
  static DWORD StateStyle(const TControl& control);
  // The windows of the form's controls leave the places of the labels whose text runs on under
  // them to the form, which draws the labels (nothing for no form, or one without its window).
  static void UncoverLabels(TForm* form);

  HWND window = nullptr;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  TControl* control_;
  WNDPROC original_ = nullptr;
};

// A call a control's window makes when the message loop reaches it, behind the messages already
// waiting and ahead of any paint, inside the dispatch point; a window destroyed first drops it.
using TPostedCall = void (*)(TControl* control);
void PostCall(HWND window, TPostedCall call);

// The modifier keys held now, as the message queue saw them.
TShiftState CurrentShift();
// A font made for the request, at the window's pixels per inch; the backend keeps every font it
// made until the program ends.
HFONT FontFor(const TFont& font, UINT dpi);
// The same font as one the backend made, for another number of pixels per inch (a font the
// backend did not make stays as it is).
HFONT FontAtDpi(HFONT font, UINT dpi);
// The pixels per inch of the monitor a window is on (the system's before it has one).
UINT DpiOf(HWND window);
// Records the pixels per inch a top-level window was told of (WM_DPICHANGED) for it and its children.
void SetDpiOf(HWND topLevel, UINT dpi);
// Layout pixels (at 96 per inch, as the layout gives them) as the screen's pixels at dpi, and back
// (rounded up, so that a measured text keeps its room).
inline int Scaled(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }
inline int Unscaled(int value, UINT dpi) { return (value * 96 + static_cast<int>(dpi) - 1) / static_cast<int>(dpi); }
// A window's text, whole.
TString WindowText(HWND window);
// Puts text on the clipboard as Unicode text, on behalf of owner (nullptr: of this thread); the
// clipboard stays as it was when another program holds it open.
void PutOnClipboard(HWND owner, std::wstring_view text);
// Makes a window of a system class as a child of parent, at the control's place and shown and
// enabled as it is: under Wine every later move, show or enable of a window is another round of the
// window system's work, a good part of a start. Every control's CreateNative builds its window so:
// the base then gives it only its form's font and its hint.
HWND MakeChild(const TControl& control, const wchar_t* className, DWORD style, HWND parent, const wchar_t* text = L"",
               DWORD extendedStyle = 0);
// The window of the form a control is on, or nullptr.
HWND FormWindowOf(const TControl& control);
// A control's place on its form's window in the screen's pixels at dpi.
RECT PlaceOnForm(const TControl& control, UINT dpi);
// A control that its form draws (a label: no window of its own) is drawn anew at its place at the
// form's next paint; nothing for a control with a window or on no form's window.
void InvalidatePlace(const TControl& control);
class TLabel;
// A form is about to paint: every label's caption set since is drawn now, and the next setting
// marks its place again. (Any form's paint ends the marks of all: a mark too many costs only a
// repaint, one too few a stale caption.)
void LabelsPainting();
// Draws a label on its form's device context in the form's font (the system font for none), when
// its place meets the area due for painting.
void PaintLabel(const TLabel& label, HDC dc, HFONT font, UINT dpi, const RECT& due);
// The arguments of a command line as Windows' own programs read it: the program's name up to the
// first blank or between quotes as it stands, then blank-separated words where quotes group, 2n
// backslashes before a quote are n and the quote groups, 2n+1 are n and the quote is a character,
// and "" inside quotes is a quote.
TStringList CommandLineArguments(std::wstring_view line);
// The program's instance.
HINSTANCE Instance();

// What waits for the message loop to find nothing queued and nothing to paint, when a form's first
// paint is on the screen: the hints of the forms shown since. The loop calls it before it waits.
void RunIdleWork();
