// Drives the UI layer's windows as the keyboard and the mouse would, through the toolkit the layer
// is built on (Qt's test events, or window messages through the Win32 message loop), so that one
// behaviour test runs against either backend.
#pragma once

#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/updown.h"

namespace ui_driver {

// Shows the form and waits until it is the active window; false if it never became active.
bool ShowActive(TForm& form);
// Makes a shown form the active window again, as a click on its title bar would.
bool Activate(TForm& form);
// Handles everything that is queued, as the message loop does when it turns.
void ProcessEvents();

// A key pressed and let go in the window holding the focus, with these modifiers held.
void Press(TKey key, TShiftState shift = 0);
// Characters typed into the window holding the focus, one keystroke each, as the keyboard sends
// them (letters and digits as their keys, others as the characters a keyboard layout or an input
// method delivers).
void Type(std::u16string_view text);
// A key-down waiting in the queue of the window holding the focus, not yet handled.
void QueueKey(TKey key);

// Whether the control's window holds the keyboard focus.
bool HasFocus(const TControl& control);
// A left click in the middle of the control: a button's click, an edit's focus.
void Click(const TControl& control);
// A left click on one arrow of a stepper.
void ClickArrow(const TUpDown& upDown, TUDBtnType arrow);
// The close button of the form's title bar.
void Close(TForm& form);
bool IsShown(const TForm& form);

void SetClipboardText(const TString& text);
// How wide a text is in the control's font, in the layout's pixels.
int TextWidth(const TControl& control, const TString& text);
// How wide the control's window is on the screen, in the layout's pixels.
int NativeWidth(const TControl& control);

// A modal box as it was read while it was up.
struct TShownBox {
  TString title;
  TString text;
  // What the box shows when the user asks for more (Qt's "Show Details...", the system box's
  // Help), or nothing for a box without.
  TString details;
  friend bool operator==(const TShownBox&, const TShownBox&) = default;
  friend void PrintTo(const TShownBox& box, std::ostream* out) {
    *out << '[' << box.title.toStdString() << "] " << box.text.toStdString();
    if (!box.details.isEmpty()) *out << " {" << box.details.toStdString() << '}';
  }
};

// Answers every modal box shown while it lives with the next of its keys as a keystroke (Enter
// once they are used up), having read the box first, and its details where it offers them.
class TBoxAnswerer {
 public:
  explicit TBoxAnswerer(std::vector<TKey> keys = {});
  ~TBoxAnswerer();
  TBoxAnswerer(const TBoxAnswerer&) = delete;
  TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;

  const std::vector<TShownBox>& Boxes() const;

 private:
  struct TWatch;
  std::unique_ptr<TWatch> watch_;
};

}  // namespace ui_driver
