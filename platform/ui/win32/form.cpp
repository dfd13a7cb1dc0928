// TForm over a top-level window of the program's own class: Tab walks the form's tab order, the
// focus returns to the active control when the window is activated again, closing asks the form,
// and the children's notifications go to the children. The bookkeeping of tab order and active
// control is shared (../form.cpp).
#include "platform/ui/form.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/label.h"
#include "platform/ui/win32/native.h"

#include <unordered_set>
#include <vector>

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

namespace {

constexpr wchar_t kFormClass[] = L"TrovikForm";
// Sent to a form's window when the message loop is first idle after the form was shown: its
// controls' hints reach the tooltip.
constexpr UINT kGiveHints = WM_APP + 0x101;

// Whether a window of the form class is still shown in this thread.
bool AnyFormShown() {
  bool shown = false;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (lstrcmpW(name, kFormClass) == 0 && IsWindowVisible(window)) *reinterpret_cast<bool*>(found) = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

// The windows of the forms shown whose controls' hints wait for the message loop's first idle turn.
std::vector<HWND>& HintsWaiting() {
  static std::vector<HWND> waiting;
  return waiting;
}

}  // namespace

// The form window's procedure; the form is found through the window's user data.
class TForm::TWindow {
 public:
  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, msg, wParam, lParam);
    LRESULT result = 0;
    switch (msg) {
      case WM_ACTIVATE:
        // Coming back (from a box, a dialog, another program): the focus goes to the control that
        // had it, not to the window itself.
        if (LOWORD(wParam) != WA_INACTIVE && form->active_ && form->active_->CanFocus()) {
          ::SetFocus(form->active_->Native());
          return 0;
        }
        break;
      case WM_COMMAND:
        if (lParam && TNativeBridge::Reflect(reinterpret_cast<HWND>(lParam), msg, wParam, lParam, result))
          return result;
        break;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (TNativeBridge::Reflect(header->hwndFrom, msg, wParam, lParam, result)) return result;
        break;
      }
      case WM_PAINT: {
        // The labels, which are no windows of their own, on the face the class's brush erased.
        LabelsPainting();
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const UINT dpi = DpiOf(window);
        HFONT font = form->font_ ? FontFor(*form->font_, dpi) : nullptr;
        for (TControl* control : form->controls_)
          if (const auto* label = dynamic_cast<const TLabel*>(control))
            PaintLabel(*label, dc, font, dpi, paint.rcPaint);
        EndPaint(window, &paint);
        return 0;
      }
      case kGiveHints:
        for (TControl* control : form->controls_) control->SetHint(control->Hint());
        return 0;
      case WM_DPICHANGED: Rescale(form, window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
      case WM_GETFONT: return reinterpret_cast<LRESULT>(form->font_ ? FontFor(*form->font_, DpiOf(window)) : nullptr);
      case WM_CLOSE:
        if (form->CloseQuery()) {
          ShowWindow(window, SW_HIDE);
          // The program ends with the window it was run for.
          if (!AnyFormShown()) PostQuitMessage(0);
        }
        return 0;
      default: break;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
  }

  // Moved to a monitor of another density: the window takes the place the system suggests, and its
  // controls the layout's places and their fonts at the new pixels per inch.
  static void Rescale(TForm* form, HWND window, UINT dpi, const RECT& suggested) {
    SetDpiOf(window, dpi);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (TControl* control : form->controls_) {
      // A label has no window: its place, and its hint's, follow from the new density.
      if (HWND child = control->Native()) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        if (font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontAtDpi(font, dpi)), FALSE);
      }
      control->SetBounds(control->Left(), control->Top(), control->Width(), control->Height());
    }
    TNativeBridge::UncoverLabels(form);
    InvalidateRect(window, nullptr, TRUE);
  }
};

void TForm::SetCaption(const TString& value) {
  caption_ = value;
  if (Native()) SetWindowTextW(Native(), value.c_str());
}

void TForm::SetFont(const TFont& value) { font_ = value; }

void TForm::SetColor(TColor value) { color_ = value; }

HWND TForm::CreateNative(HWND parent) {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TWindow::Procedure;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kFormClass;
    windowClass.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(
        Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
  // Left, Top, Width and Height are the client area's, at the screen's pixels per inch; the frame
  // goes around it.
  const UINT dpi = DpiOf(parent);
  RECT frame{0, 0, Scaled(Width(), dpi), Scaled(Height(), dpi)};
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  AdjustWindowRectExForDpi(&frame, style, FALSE, 0, dpi);
  return CreateWindowExW(0, kFormClass, caption_.c_str(), style, Scaled(Left(), dpi) + frame.left,
                         Scaled(Top(), dpi) + frame.top, frame.right - frame.left, frame.bottom - frame.top, parent,
                         nullptr, Instance(), this);
}

void TForm::CreateHandle() {
  TControl::CreateHandle();
  for (TControl* control : controls_) control->AttachNative();
}

void TForm::UpdateNativeTabOrder() {}

// A label is drawn by the form, under its controls' windows: where its text runs on under one of them
// (the browser's block label, whose longer numbers reach the stepper beside it), that window leaves
// the text's place to the form, as the label draws over its neighbour on Qt. Only a window that needs
// it is given a region, and given the whole window back once no label reaches it.
void TNativeBridge::UncoverLabels(TForm* form) {
  static std::unordered_set<HWND> shaped;
  HWND window = form ? form->Native() : nullptr;
  if (!window) return;
  const UINT dpi = DpiOf(window);
  for (TControl* control : form->controls_) {
    HWND child = control->Native();
    if (!child) continue;
    const RECT place = PlaceOnForm(*control, dpi);
    HRGN covered = nullptr;
    for (TControl* other : form->controls_) {
      const auto* label = dynamic_cast<const TLabel*>(other);
      if (!label || !label->Visible() || label->Caption().isEmpty()) continue;
      const RECT text = PlaceOnForm(*label, dpi);
      RECT overlap{};
      if (!IntersectRect(&overlap, &text, &place)) continue;
      OffsetRect(&overlap, -place.left, -place.top);
      HRGN part = CreateRectRgnIndirect(&overlap);
      if (covered) {
        CombineRgn(covered, covered, part, RGN_OR);
        DeleteObject(part);
      } else {
        covered = part;
      }
    }
    if (!covered) {
      if (shaped.erase(child)) SetWindowRgn(child, nullptr, TRUE);
      continue;
    }
    HRGN shape = CreateRectRgn(0, 0, place.right - place.left, place.bottom - place.top);
    CombineRgn(shape, shape, covered, RGN_DIFF);
    DeleteObject(covered);
    SetWindowRgn(child, shape, TRUE);  // the window owns the region from here on
    shaped.insert(child);
  }
}

void TForm::Show() {
  if (!Native()) CreateHandle();
  // Shown and activated in one step: a window shown first and activated after costs Wine a second
  // round of its window system's work. A form already shown is brought to the front.
  const bool wasShown = IsWindowVisible(Native());
  visible_ = true;
  ShowWindow(Native(), SW_SHOW);
  if (wasShown) SetForegroundWindow(Native());
  TControl* target = active_ && active_->CanFocus() ? active_ : nullptr;
  for (auto control = controls_.begin(); !target && control != controls_.end(); ++control)
    if ((*control)->TabStop() && (*control)->CanFocus()) target = *control;
  if (target) ::SetFocus(target->Native());
  UpdateWindow(Native());
  // The hints wait for the mouse anyway: they come once the first paint is on the screen.
  HintsWaiting().push_back(Native());
}

void RunIdleWork() {
  auto& waiting = HintsWaiting();
  if (waiting.empty()) return;
  MSG message;
  if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) return;
  const std::vector<HWND> windows = std::move(waiting);
  waiting.clear();
  // A form's window gone since it was shown takes no message.
  for (HWND window : windows) SendMessageW(window, kGiveHints, 0, 0);
}

void TForm::SelectNext(bool forward) {
  // From the control that has the focus to the next (previous) one that Tab stops at, round the
  // end of the order.
  const HWND focused = GetFocus();
  const int count = static_cast<int>(controls_.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (focused && controls_[i]->Native() == focused) at = i;
  const int start = at >= 0 ? at : (forward ? -1 : count);
  for (int step = 1; step <= count; ++step) {
    const int index = (((start + (forward ? step : -step)) % count) + count) % count;
    TControl* candidate = controls_[index];
    if (candidate->TabStop() && candidate->CanFocus()) {
      HWND window = candidate->Native();
      // A single-line field reached by the keyboard has its text selected, so that typing replaces
      // it, as in the system's dialogs (a memo keeps its caret). Selected before it takes the focus,
      // as the dialogs do it, so that its entering step finds it so; from the end back to the start,
      // so that the caret, and with it the view, stand at the start: a long name shows its drive
      // letter, and a shorter one typed over it is not left scrolled.
      if ((SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) &&
          !(GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE))
        SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(GetWindowTextLengthW(window)), 0);
      ::SetFocus(window);
      return;
    }
  }
}

void TForm::SetActiveControl(TControl* control) {
  if (Native() && IsWindowVisible(Native()) && control) {
    control->SetFocus();
    return;
  }
  active_ = control;
}
