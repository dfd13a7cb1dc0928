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

void TLabel::AdjustSize() {
  HWND window = Native();
  // Measured on a memory device context kept for the purpose: a window's own context is asked
  // of the window system every time.
  static HDC const dc = CreateCompatibleDC(nullptr);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, caption_.c_str(), static_cast<int>(caption_.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  // "BLOCK = 12" after "BLOCK = 11" keeps the size: nothing to move or repaint around it.
  const UINT dpi = DpiOf(window);
  const int width = Unscaled(size.cx, dpi);
  const int height = Unscaled(metrics.tmHeight, dpi);
  if (width == Width() && height == Height()) return;
  SetBounds(Left(), Top(), width, height);
}

void TLabel::CreateHandle() {
  TControl::CreateHandle();
  updateQueued_ = false;  // a text still posted went with the old window, and the new one has it
  AdjustSize();
}

HWND TLabel::CreateNative(HWND parent) { return MakeChild(L"STATIC", SS_LEFT | SS_NOPREFIX, parent, caption_.c_str()); }
