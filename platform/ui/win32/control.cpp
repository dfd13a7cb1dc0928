// Controls over windows of the system's classes: window life, focus, posted messages, and the
// subclassed window procedure through which a window's keys, characters and focus reach the
// control. The stored properties and tab order are shared (../control.cpp).
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/ui/dispatch.h"
#include "platform/ui/form.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

#include <commctrl.h>

#undef PostMessage  // the layer's TControl::PostMessage, not the macro for PostMessageW

namespace {

constexpr wchar_t kDpiProperty[] = L"Trovik.Dpi";

// The tooltip window of a top-level window, made on first use.
HWND TooltipOf(HWND topLevel) {
  if (HWND tip = static_cast<HWND>(GetPropW(topLevel, L"Trovik.Tooltip"))) return tip;
  HWND tip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, topLevel, nullptr, Instance(), nullptr);
  // The system's own timing: shown after half a second, hidden after two and a half more.
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2500);
  SetPropW(topLevel, L"Trovik.Tooltip", tip);
  return tip;
}

// The control's hint as a tool of its form's tooltip: the control's window, or for a control its
// form draws, its place on the form.
void ApplyHint(const TControl& control, const TString& hint) {
  HWND window = control.Native();
  HWND topLevel = window ? GetAncestor(window, GA_ROOT) : FormWindowOf(control);
  if (!topLevel || topLevel == window) return;
  // The form gives its controls their hints once it is shown (TForm::Show): the tooltip window and
  // its tools are no part of the window's first appearance.
  if (!IsWindowVisible(topLevel)) return;
  if (hint.isEmpty() && !GetPropW(topLevel, L"Trovik.Tooltip")) return;
  HWND tip = TooltipOf(topLevel);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_SUBCLASS | (window ? TTF_IDISHWND : 0);
  tool.hwnd = topLevel;
  tool.uId = window ? reinterpret_cast<UINT_PTR>(window) : reinterpret_cast<UINT_PTR>(&control);
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (hint.isEmpty() || (!window && !control.Visible())) return;
  if (!window) tool.rect = PlaceOnForm(control, DpiOf(topLevel));
  tool.lpszText = const_cast<wchar_t*>(hint.c_str());
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

// ---- Helpers of the backend ------------------------------------------------------------------

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

TShiftState CurrentShift() {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

namespace {

// Whether any form was told of a move to another density; until then no window has the property,
// and it is not asked for (under Wine each look-up is a round trip to its server, several per
// control built).
bool dpiTold = false;

}  // namespace

UINT DpiOf(HWND window) {
  // Per-monitor aware: the window's own monitor's pixels per inch, as its form last heard of them.
  if (HWND topLevel = dpiTold && window ? GetAncestor(window, GA_ROOT) : nullptr)
    if (const auto told = reinterpret_cast<UINT_PTR>(GetPropW(topLevel, kDpiProperty))) return static_cast<UINT>(told);
  const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
  return dpi ? dpi : 96;
}

void SetDpiOf(HWND topLevel, UINT dpi) {
  dpiTold = true;
  SetPropW(topLevel, kDpiProperty, reinterpret_cast<HANDLE>(UINT_PTR{dpi}));
}

namespace {

struct TMadeFont {
  TFont Font;
  UINT Dpi;
};

// Every font the backend made, by its handle.
std::map<HFONT, TMadeFont>& MadeFonts() {
  static std::map<HFONT, TMadeFont> made;
  return made;
}

}  // namespace

HFONT FontFor(const TFont& font, UINT dpi) {
  static std::map<std::tuple<std::wstring, int, bool, UINT>, HFONT> made;
  const bool fixed = font.Pitch == TFontPitch::Fixed;
  HFONT& handle = made[{font.Name.Wide(), font.Height, fixed, dpi}];
  if (!handle) {
    // A negative height asks for the character height, as the font was specified.
    handle = CreateFontW(-MulDiv(font.Height, static_cast<int>(dpi), 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         (fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS), font.Name.c_str());
    MadeFonts().insert({handle, {font, dpi}});
  }
  return handle;
}

HFONT FontAtDpi(HFONT font, UINT dpi) {
  const auto made = MadeFonts().find(font);
  return made == MadeFonts().end() ? font : FontFor(made->second.Font, dpi);
}

TString WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return TString(std::move(text));
}

void PutOnClipboard(HWND owner, std::wstring_view text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    auto* target = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), target);
    target[text.size()] = L'\0';
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

RECT PlaceOnForm(const TControl& control, UINT dpi) {
  const int left = Scaled(control.Left(), dpi);
  const int top = Scaled(control.Top(), dpi);
  return {left, top, left + Scaled(control.Width(), dpi), top + Scaled(control.Height(), dpi)};
}

HWND FormWindowOf(const TControl& control) { return control.Parent() ? control.Parent()->Native() : nullptr; }

void InvalidatePlace(const TControl& control) {
  HWND form = FormWindowOf(control);
  if (control.Native() || !form) return;
  const RECT place = PlaceOnForm(control, DpiOf(form));
  InvalidateRect(form, &place, TRUE);
}

namespace {

// A control its form draws, taken off the form, leaves its place to be painted over and takes its
// hint along.
void LeaveForm(const TControl& control) {
  if (control.Native()) return;
  InvalidatePlace(control);
  if (!control.Hint().isEmpty()) ApplyHint(control, TString());
}

}  // namespace

HWND MakeChild(const TControl& control, const wchar_t* className, DWORD style, HWND parent, const wchar_t* text,
               DWORD extendedStyle) {
  const UINT dpi = DpiOf(parent);
  return CreateWindowExW(extendedStyle, className, text, WS_CHILD | TNativeBridge::StateStyle(control) | style,
                         Scaled(control.Left(), dpi), Scaled(control.Top(), dpi), Scaled(control.Width(), dpi),
                         Scaled(control.Height(), dpi), parent, nullptr, Instance(), nullptr);
}

// ---- The bridge: a control's window and its procedure ------------------------------------------

namespace {

// Apart from the messages a control posts to its own window for itself (WM_APP + 1 and on).
constexpr UINT kPostedCall = WM_APP + 0x100;

// The bridge of each control's window, looked up on every message the window gets: kept here
// rather than in a window property, which Wine asks its server for each time.
std::unordered_map<HWND, TNativeBridge*>& Bridges() {
  static std::unordered_map<HWND, TNativeBridge*> bridges;
  return bridges;
}

TNativeBridge* BridgeOf(HWND window) {
  const auto found = Bridges().find(window);
  return found == Bridges().end() ? nullptr : found->second;
}

}  // namespace

void PostCall(HWND window, TPostedCall call) { PostMessageW(window, kPostedCall, 0, reinterpret_cast<LPARAM>(call)); }

void TNativeBridge::Attach(HWND handle) {
  window = handle;
  Bridges()[window] = this;
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TNativeBridge::Procedure)));
}

void TNativeBridge::Detach() {
  if (!window) return;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  Bridges().erase(window);
  window = nullptr;
}

LRESULT TNativeBridge::CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(original_, window, msg, wParam, lParam);
}

TControl* TNativeBridge::ControlOf(HWND handle) {
  auto* bridge = BridgeOf(handle);
  return bridge ? bridge->control_ : nullptr;
}

bool TNativeBridge::Reflect(HWND child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  TControl* control = child ? ControlOf(child) : nullptr;
  if (!control) return false;
  TWindowMessage message{child, msg, wParam, lParam};
  bool consumed = false;
  Dispatch([&] { consumed = control->NativeEvent(&message); });
  result = message.Result;
  return consumed;
}

DWORD TNativeBridge::StateStyle(const TControl& control) {
  return (control.visible_ ? WS_VISIBLE : 0) | (control.enabled_ ? 0 : WS_DISABLED);
}

LRESULT CALLBACK TNativeBridge::Procedure(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* bridge = BridgeOf(handle);
  if (!bridge) return DefWindowProcW(handle, msg, wParam, lParam);
  return bridge->HandleMessage(msg, wParam, lParam);
}

LRESULT TNativeBridge::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND self = window;
  switch (msg) {
    case kPostedCall: Dispatch([&] { reinterpret_cast<TPostedCall>(lParam)(control_); }); return 0;
    case WM_SETFOCUS: {
      // The window takes the focus first, as the system gives it, and the form's leaving and
      // entering steps run after. A leaving step may show a box or send the focus back (a field
      // that refuses to be left): the window then loses a focus it has already taken. The other
      // way round, it would take the focus only once all that was over, from a box and a move
      // that had long since passed it by, and a button would go on drawing a focus it has not got.
      const LRESULT result = CallOriginal(msg, wParam, lParam);
      if (control_->parent_) Dispatch([&] { control_->parent_->ControlFocused(control_); });
      return result;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      TKey key = static_cast<TKey>(wParam);
      bool toNative = true;
      // A handler that fails ends the keystroke there, with the character the message loop has
      // already made of it, which waits in the queue as the next message for this window: it goes
      // before the error box's own loop could deliver it.
      const bool finished = Dispatch([&] {
        try {
          toNative = control_->RunKeyDown(key, CurrentShift());
        } catch (...) {
          MSG character;
          if (IsWindow(self) && PeekMessageW(&character, self, 0, 0, PM_NOREMOVE | PM_NOYIELD) &&
              (character.message == WM_CHAR || character.message == WM_SYSCHAR))
            PeekMessageW(&character, self, character.message, character.message, PM_REMOVE | PM_NOYIELD);
          throw;
        }
      });
      if (!finished || !toNative) return 0;
      if (window != self) return 0;  // a handler took the window away
      wParam = key;
      break;
    }
    case WM_CHAR: {
      // A Tab moves the focus on its key-down; its character goes nowhere.
      if (wParam == VK_TAB) return 0;
      char16_t c = static_cast<char16_t>(wParam);
      if (!Dispatch([&] { control_->KeyPress(c); }) || c == 0) return 0;
      if (window != self) return 0;
      wParam = c;
      break;
    }
    case WM_NCPAINT: {
      // A window without frame, border or scroll bar (a label, a button, the stepper) has nothing
      // to draw outside its client area, yet the system's handler would still fetch a device
      // context for it: under Wine a round of the window system's work for every such control
      // at every first paint.
      RECT outer{};
      RECT inner{};
      GetWindowRect(self, &outer);
      GetClientRect(self, &inner);
      if (outer.right - outer.left == inner.right && outer.bottom - outer.top == inner.bottom) return 0;
      break;
    }
    case WM_DESTROY: {
      // The window goes with its class's procedure put back.
      WNDPROC original = original_;
      Detach();
      return CallWindowProcW(original, self, msg, wParam, lParam);
    }
    default: break;
  }
  TWindowMessage message{self, msg, wParam, lParam};
  bool consumed = false;
  Dispatch([&] { consumed = control_->NativeEvent(&message); });
  if (consumed) return message.Result;
  // NativeEvent may have rewritten the message (a character made upper case, say).
  if (window != self) return DefWindowProcW(self, msg, message.WParam, message.LParam);
  return CallOriginal(msg, message.WParam, message.LParam);
}

// ---- TControl over its window ------------------------------------------------------------------

TControl::TControl(TComponent* AOwner, bool tabStop)
    : TComponent(AOwner), bridge_(std::make_unique<TNativeBridge>(this)), tabStopDefault_(tabStop), tabStop_(tabStop) {}

TControl::~TControl() {
  LeaveForm(*this);
  if (parent_) parent_->RemoveControl(this);
  if (HWND window = bridge_->window) {
    DetachNative();
    DestroyWindow(window);
  }
}

void TControl::DetachNative() { bridge_->Detach(); }

TNativeWidget* TControl::Native() const { return bridge_->window; }

void TControl::SetParent(TForm* parent) {
  if (parent == parent_) return;
  if (parent_) {
    LeaveForm(*this);
    parent_->RemoveControl(this);
    parent_ = nullptr;
    // A child window cannot live without its parent window: it goes, and is built again on the
    // next form.
    if (HWND window = bridge_->window) {
      DetachNative();
      DestroyWindow(window);
    }
  }
  if (!parent) return;
  parent_ = parent;
  parent->controls_.push_back(this);
  if (parent->Native()) AttachNative();
}

void TControl::AttachNative() {
  if (!bridge_->window) CreateHandle();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  HWND window = bridge_->window;
  if (!window) InvalidatePlace(*this);
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (!window) {
    // Drawn by the form: its old place and its new one are painted again, and its hint follows it.
    InvalidatePlace(*this);
    if (!hint_.isEmpty()) ApplyHint(*this, hint_);
    return;
  }
  if (!parent_) return;
  const UINT dpi = DpiOf(window);
  MoveWindow(window, Scaled(left_, dpi), Scaled(top_, dpi), Scaled(width_, dpi), Scaled(height_, dpi), TRUE);
}

void TControl::SetEnabled(bool value) {
  enabled_ = value;
  if (bridge_->window)
    EnableWindow(bridge_->window, value);
  else
    InvalidatePlace(*this);
}

void TControl::SetVisible(bool value) {
  visible_ = value;
  if (bridge_->window) {
    ShowWindow(bridge_->window, value ? SW_SHOWNA : SW_HIDE);
    return;
  }
  InvalidatePlace(*this);
  if (!hint_.isEmpty()) ApplyHint(*this, hint_);
}

void TControl::SetHint(const TString& value) {
  hint_ = value;
  ApplyHint(*this, hint_);
}

void TControl::SetTabStop(bool value) { tabStop_ = value; }

void TControl::CreateHandle() {
  HWND parentWindow = parent_ ? parent_->bridge_->window : nullptr;
  HWND window = CreateNative(parentWindow);
  bridge_->Attach(window);
  // A child is built at its place, shown and enabled as it is (MakeChild); it takes its form's font
  // unless it has one of its own, and its hint.
  if (parentWindow) {
    // Some classes size themselves as they are made (the up-down takes a width of its own).
    const UINT dpi = DpiOf(parentWindow);
    const RECT place = PlaceOnForm(*this, dpi);
    RECT built{};
    GetWindowRect(window, &built);
    MapWindowPoints(nullptr, parentWindow, reinterpret_cast<POINT*>(&built), 2);
    if (!EqualRect(&built, &place))
      MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    if (!SendMessageW(window, WM_GETFONT, 0, 0))
      SendMessageW(window, WM_SETFONT, SendMessageW(parentWindow, WM_GETFONT, 0, 0), FALSE);
    ApplyHint(*this, hint_);
    return;
  }
  if (!IsWindowEnabled(window) != !enabled_) EnableWindow(window, enabled_);
}

void TControl::RecreateWnd() {
  HWND old = bridge_->window;
  if (!old) return;
  const bool hadFocus = GetFocus() == old;
  SaveNativeState();
  DetachNative();
  CreateHandle();
  // A window made anew is whole again: a label that ran on under the old one keeps its text in view.
  TNativeBridge::UncoverLabels(parent_);
  // The new window takes the focus before the old one goes, so focus never passes through
  // another control and the form sees no move.
  if (hadFocus) ::SetFocus(bridge_->window);
  DestroyWindow(old);
}

bool TControl::Focused() const {
  HWND window = bridge_->window;
  if (!window) return false;
  if (GetFocus() == window) return true;
  // While a box or dialog is in front, the control that will get the focus back still has it.
  return parent_ && parent_->active_ == this && GetActiveWindow() != parent_->Native();
}

bool TControl::CanFocus() const {
  HWND window = bridge_->window;
  return window && IsWindowEnabled(window) && IsWindowVisible(window);
}

void TControl::SetFocus() {
  if (parent_ && (!parent_->Native() || !IsWindowVisible(parent_->Native()))) {
    parent_->SetActiveControl(this);
    return;
  }
  if (!CanFocus()) throw std::runtime_error("Cannot focus a disabled or invisible window");
  ::SetFocus(bridge_->window);
}

void TControl::PostMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  if (bridge_->window) PostMessageW(bridge_->window, Msg, WParam, LParam);
}
