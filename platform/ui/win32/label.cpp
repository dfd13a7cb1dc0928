// TLabel over the system's STATIC control, sized to its caption in its font.
#include "platform/ui/label.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

void TLabel::SetCaption(const TString& value) {
  caption_ = value;
  if (!Native()) return;
  AdjustSize();
  // A status label may be set hundreds of times within one handler (once per block read), and
  // only the last text is ever seen, while the control paints itself anew on every new text: it
  // takes the text when the message loop next turns, before anything is painted. Its size is
  // already the text's, so that the layout reads right at once.
  if (updateQueued_) return;
  updateQueued_ = true;
  PostCall(Native(), [](TControl* label) { static_cast<TLabel*>(label)->ShowCaption(); });
}

void TLabel::ShowCaption() {
  updateQueued_ = false;
  if (Native()) SetWindowTextW(Native(), caption_.c_str());
}

void TLabel::SetBounds(int left, int top, int width, int height) { TControl::SetBounds(left, top, width, height); }

namespace {

// The size of text in font (the system font for none) at dpi, in layout pixels.
SIZE TextSize(const TString& text, HFONT font, UINT dpi) {
  // Measured on a memory device context kept for the purpose: a window's own context is asked
  // of the window system every time.
  static HDC const dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  return {Unscaled(size.cx, dpi), Unscaled(metrics.tmHeight, dpi)};
}

}  // namespace

void TLabel::AdjustSize() {
  HWND window = Native();
  const SIZE size = TextSize(caption_, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), DpiOf(window));
  // "BLOCK = 12" after "BLOCK = 11" keeps the size: nothing to move or repaint around it.
  if (size.cx == Width() && size.cy == Height()) return;
  SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::CreateHandle() {
  TControl::CreateHandle();
  updateQueued_ = false;  // a text still posted went with the old window, and the new one has it
  AdjustSize();
}

HWND TLabel::CreateNative(HWND parent) {
  // Built at its text's size in the font it is about to take, its form's, so that it need not be
  // moved once built (the window does not exist yet, so only the stored size changes).
  if (parent) {
    const SIZE size =
        TextSize(caption_, reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)), DpiOf(parent));
    TControl::SetBounds(Left(), Top(), size.cx, size.cy);
  }
  return MakeChild(*this, L"STATIC", SS_LEFT | SS_NOPREFIX, parent, caption_.c_str());
}
