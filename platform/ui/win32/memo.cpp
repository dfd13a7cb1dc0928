// TMemo over a multi-line EDIT control: appended lines go in at the end, the caret behind them.
#include "platform/ui/memo.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

namespace {

// The control keeps a line break as "\r\n"; assigned text may have "\n" alone.
TString WithLineBreaks(const TString& text) {
  TString out;
  for (std::ptrdiff_t i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'\n' && (i == 0 || text.at(i - 1).unicode() != u'\r')) out += u'\r';
    out += c;
  }
  return out;
}

}  // namespace

TString TMemo::Text() const {
  if (!Native()) return text_;
  FlushAppended();
  return WindowText(Native());
}

void TMemo::SetText(const TString& value) {
  text_ = WithLineBreaks(value);
  appended_.clear();
  if (Native()) SetWindowTextW(Native(), text_.c_str());
}

TStringList TMemo::Lines() const {
  TStringList lines;
  const TString text = Text();
  std::ptrdiff_t start = 0;
  for (std::ptrdiff_t at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', start)) {
    const std::ptrdiff_t end = at > start && text.at(at - 1).unicode() == u'\r' ? at - 1 : at;
    lines.push_back(text.mid(start, end - start));
    start = at + 1;
  }
  if (start < text.size()) lines.push_back(text.mid(start));
  return lines;
}

void TMemo::AppendLine(const TString& line) {
  HWND window = Native();
  if (!window) {
    if (!text_.isEmpty() && !text_.endsWith(u'\n')) text_ += TString(L"\r\n");
    text_ += WithLineBreaks(line) + TString(L"\r\n");
    return;
  }
  // Each append asks the control for its length and last line, moves the selection, replaces it
  // and scrolls: per line, that made the 280 lines of a run cost more than its file work. Lines
  // appended by one handler reach the control together when the message loop turns, ahead of any
  // paint, or as soon as anyone reads the text.
  appended_.push_back(line);
  if (flushQueued_) return;
  flushQueued_ = true;
  PostCall(window, [](TControl* memo) { static_cast<TMemo*>(memo)->FlushAppended(); });
}

void TMemo::FlushAppended() const {
  flushQueued_ = false;
  HWND window = Native();
  if (!window || appended_.empty()) return;
  TString added;
  for (const TString& line : appended_) added += WithLineBreaks(line) + TString(L"\r\n");
  appended_.clear();
  const int length = GetWindowTextLengthW(window);
  // The last line may lack its line break (the initial text, or the user's typing).
  const auto lastLine = SendMessageW(window, EM_GETLINECOUNT, 0, 0) - 1;
  const auto lastLineStart = SendMessageW(window, EM_LINEINDEX, static_cast<WPARAM>(lastLine), 0);
  if (SendMessageW(window, EM_LINELENGTH, static_cast<WPARAM>(lastLineStart), 0) > 0) added = TString(L"\r\n") + added;
  SendMessageW(window, EM_SETSEL, length, length);
  SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

void TMemo::SetWordWrap(bool value) {
  wordWrap_ = value;
  RecreateWnd();
}

void TMemo::SetFont(const TFont& font) {
  font_ = font;
  if (Native()) SendMessageW(Native(), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(font, DpiOf(Native()))), TRUE);
}

void TMemo::SaveNativeState() { text_ = Text(); }

HWND TMemo::CreateNative(HWND parent) {
  flushQueued_ = false;  // a flush still posted went with the old window
  // No scroll bars; the text still follows the caret, sideways too unless lines wrap.
  DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
  if (!wordWrap_) style |= ES_AUTOHSCROLL;
  HWND window = MakeChild(*this, L"EDIT", style, parent, L"", WS_EX_CLIENTEDGE);
  // The log grows past the 32,767 characters the control takes by default.
  SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
  // The text comes in its own font, so that it is laid out (and wrapped) once.
  if (font_) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*font_, DpiOf(parent))), FALSE);
  SetWindowTextW(window, text_.c_str());
  return window;
}
