// TLabel over the system's STATIC control, sized to its caption in its font.
#include "platform/ui/label.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

void TLabel::SetCaption(const TString& value) {
  caption_ = value;
  if (!Native()) return;
  SetWindowTextW(Native(), caption_.c_str());
  AdjustSize();
}

void TLabel::SetBounds(int left, int top, int width, int height) { TControl::SetBounds(left, top, width, height); }

void TLabel::AdjustSize() {
  HWND window = Native();
  HDC dc = GetDC(window);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, caption_.c_str(), static_cast<int>(caption_.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  // "BLOCK = 12" after "BLOCK = 11" keeps the size: nothing to move or repaint around it.
  const UINT dpi = DpiOf(window);
  const int width = Unscaled(size.cx, dpi);
  const int height = Unscaled(metrics.tmHeight, dpi);
  if (width == Width() && height == Height()) return;
  SetBounds(Left(), Top(), width, height);
}

void TLabel::CreateHandle() {
  TControl::CreateHandle();
  AdjustSize();
}

HWND TLabel::CreateNative(HWND parent) { return MakeChild(L"STATIC", SS_LEFT | SS_NOPREFIX, parent, caption_.c_str()); }
