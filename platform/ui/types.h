// Small types shared by every class of the UI layer: the root object, key codes, shift state,
// text alignment, the event signatures, and the window-message numbers the layer understands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The toolkit's own types that the shared headers name (the text type, the native widget, the
// native event), from the backend CMake chose: platform/ui/qt/native_types.h or
// platform/ui/win32/native_types.h.
#include TROVIK_UI_NATIVE_TYPES

// Root of the class tree, so that every event can name its sender with one type.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A virtual key code as the Windows keyboard layer numbers keys (VK_RETURN = 13, 'A' = 0x41, ...).
// 0 stands for "no key": a key-down step that leaves 0 has swallowed the key.
using TKey = std::uint16_t;

// Modifier keys held during a keystroke, as a set of bits.
using TShiftState = unsigned;
enum TShiftFlag : unsigned { ssShift = 1u << 0, ssAlt = 1u << 1, ssCtrl = 1u << 2 };

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// Where a paste takes its text from: the clipboard, or (on X11) the primary selection.
enum class TPasteSource : std::uint8_t { Clipboard, Selection };

// A font as the program asks for it: a family by name, a character height in pixels, and whether
// it must be fixed-pitch. Each backend finds the nearest face the machine has.
enum class TFontPitch : std::uint8_t { Default, Fixed };
struct TFont {
  TString Name;
  int Height = 0;
  TFontPitch Pitch = TFontPitch::Default;
};

// The window's background: the system's face colour of buttons and dialogs.
enum TColor : std::uint8_t { clDefault, clBtnFace };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)>;
// The character is one UTF-16 code unit; setting it to 0 discards the keystroke.
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

// The window message that TControl::PostMessage delivers (other numbers are accepted and ignored).
inline constexpr unsigned WM_KEYDOWN = 0x0100;

// The virtual key codes the layer itself acts on or produces.
inline constexpr TKey VK_BACK = 0x08;
inline constexpr TKey VK_TAB = 0x09;
inline constexpr TKey VK_RETURN = 0x0D;
inline constexpr TKey VK_ESCAPE = 0x1B;
inline constexpr TKey VK_DELETE = 0x2E;
