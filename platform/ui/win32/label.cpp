// TLabel drawn by its form, as a line of text at its place sized to its caption in the form's font:
// a label takes no focus and no input, so a window of its own would only cost a start its making,
// framing and painting.
#include "platform/ui/label.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

#include <unordered_set>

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

// The labels whose place was marked to be drawn anew since a form last painted. Under Wine each
// marking is a round trip to its server, and a status label is set once per record of a conversion.
std::unordered_set<const TLabel*>& MarkedSincePaint() {
  static std::unordered_set<const TLabel*> marked;
  return marked;
}

}  // namespace

void TLabel::SetCaption(const TString& value) {
  caption_ = value;
  // A status label may be set hundreds of times within one handler (once per block read), and
  // only the last text is ever seen: the first setting marks the place, drawn once at the next
  // paint. The size is the text's at once, so that the layout reads right (a new size marks the
  // old place and the new one itself).
  AdjustSize();
  if (MarkedSincePaint().insert(this).second) InvalidatePlace(*this);
}

void TLabel::SetBounds(int left, int top, int width, int height) { TControl::SetBounds(left, top, width, height); }

void TLabel::AdjustSize() {
  HWND form = FormWindowOf(*this);
  if (!form) return;
  const SIZE size = TextSize(caption_, reinterpret_cast<HFONT>(SendMessageW(form, WM_GETFONT, 0, 0)), DpiOf(form));
  // "BLOCK = 12" after "BLOCK = 11" keeps the size: nothing to move around it.
  if (size.cx == Width() && size.cy == Height()) return;
  SetBounds(Left(), Top(), size.cx, size.cy);
  TNativeBridge::UncoverLabels(Parent());
}

// Placed on a form that has its window (or that form's window made): measured, and drawn at the
// form's next paint.
void TLabel::CreateHandle() {
  AdjustSize();
  InvalidatePlace(*this);
}

HWND TLabel::CreateNative(HWND) { return nullptr; }

void LabelsPainting() { MarkedSincePaint().clear(); }

void PaintLabel(const TLabel& label, HDC dc, HFONT font, UINT dpi, const RECT& due) {
  if (!label.Visible() || label.Caption().isEmpty()) return;
  RECT place = PlaceOnForm(label, dpi);
  RECT overlap{};
  if (!IntersectRect(&overlap, &place, &due)) return;
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  // Greyed when disabled, as the system's own static text is.
  SetTextColor(dc, GetSysColor(label.Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, label.Caption().c_str(), static_cast<int>(label.Caption().size()), &place,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}
