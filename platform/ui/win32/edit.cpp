// TEdit over the system's EDIT control, single-line or with ES_MULTILINE, rebuilt from the edit
// styles; letter case and pasting go through the layer's steps.
#include "platform/ui/edit.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

namespace {

TString ClipboardText(HWND owner) {
  TString text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = TString(units);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool IsMultiLine(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE) != 0; }

}  // namespace

TString TEdit::Cased(const TString& text) const { return charCase_ == ecUpperCase ? text.toUpper() : text; }

void TEdit::CreateParams(TCreateParams& params) {
  TControl::CreateParams(params);
  params.Style |= ES_AUTOHSCROLL | ES_LEFT;
}

HWND TEdit::CreateNative(HWND parent) {
  TCreateParams params;
  CreateParams(params);
  DWORD style = WS_TABSTOP | (params.Style & (ES_AUTOHSCROLL | ES_MULTILINE | ES_CENTER | ES_RIGHT));
  // Built at its place and size, so that the caret behind a long text scrolls as the field shows it.
  // Enter's character enters a line break in a multi-line control, as it does in a form.
  if (style & ES_MULTILINE) style |= ES_WANTRETURN | ES_AUTOVSCROLL;
  HWND window = MakeChild(*this, L"EDIT", style, parent, Cased(text_).c_str(), WS_EX_CLIENTEDGE);
  // In its form's font before the caret is placed, so the text scrolls by the widths it is shown in.
  if (parent) SendMessageW(window, WM_SETFONT, SendMessageW(parent, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(selStart_), static_cast<LPARAM>(selStart_ + selLength_));
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
  return window;
}

bool TEdit::Paste(TPasteSource) {
  if (Native()) PasteText(ClipboardText(Native()));
  return true;
}

bool TEdit::NativeEvent(TWindowMessage* message) {
  switch (message->Msg) {
    case WM_PASTE:
      // Keys, the context menu and Shift+Insert all paste through here.
      PasteText(ClipboardText(message->Window));
      return true;
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(message->WParam);
      // A single-line control has no use for Enter's character; the system would only beep.
      if (c == u'\r' && !IsMultiLine(message->Window)) return true;
      if (charCase_ == ecUpperCase && c >= 0x20) message->WParam = Cased(TString(1, c)).at(0).unicode();
      return false;
    }
    default: return false;
  }
}

void TEdit::PasteText(TString text) {
  HWND window = Native();
  if (!window) return;
  const bool multiLine = IsMultiLine(window);
  if (!multiLine) {
    const auto cr = text.indexOf(u'\r');
    const auto lf = text.indexOf(u'\n');
    if (cr >= 0 || lf >= 0) text.truncate(cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf));
  }
  for (std::ptrdiff_t at = 0; at < text.size(); ++at) {
    char16_t c = text.at(at).unicode();
    if (c == u'\n') {
      // A line feed after a carriage return belongs to its line break.
      if (at > 0 && text.at(at - 1).unicode() == u'\r') continue;
      c = u'\r';
    }
    const char16_t original = c;
    KeyPress(c);
    if (Native() != window) return;  // a handler took the window away
    if (c == 0 || (c < 0x20 && (!multiLine || c != u'\r'))) continue;
    TString entered = c == u'\r' ? TString(L"\r\n") : Cased(TString(1, c));
    if (c == original && c >= 0xD800 && c < 0xDC00 && at + 1 < text.size()) entered += text.at(++at).unicode();
    SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(entered.c_str()));
  }
}

void TEdit::SaveNativeState() {
  text_ = Text();
  std::tie(selStart_, selLength_) = Selection();
}

TString TEdit::Text() const { return Native() ? WindowText(Native()) : text_; }

void TEdit::SetText(const TString& value) {
  const TString cased = Cased(value);
  if (HWND window = Native()) {
    SetWindowTextW(window, cased.c_str());
    SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(cased.size()), static_cast<LPARAM>(cased.size()));
  } else {
    // The window is made with it, showing its start, as the system's edit control shows the text it
    // is made with: a long name keeps its drive letter in view when the form first shows.
    text_ = cased;
    selStart_ = 0;
    selLength_ = 0;
  }
}

std::pair<int, int> TEdit::Selection() const {
  if (HWND window = Native()) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end - start)};
  }
  return {selStart_, selLength_};
}
