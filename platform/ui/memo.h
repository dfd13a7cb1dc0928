// TMemo: a multi-line text area that the program appends lines to.
#pragma once

#include <optional>

#include "platform/ui/control.h"

// The text lives in the native widget once it exists. Appending keeps the caret behind the new
// last line, which scrolls it into view even without scroll bars; the widget shows the lines one
// handler appends when the event loop next turns, Text and Lines at once, in paragraphs of the
// widget's document of a screenful of lines each (a triple click selects one). Tab moves the focus on.
class TMemo : public TControl {
 public:
  explicit TMemo(TComponent* AOwner = nullptr) : TControl(AOwner, true) {}

  TString Text() const;
  void SetText(const TString& value);
  // The lines of the text; a final line break ends the last line rather than starting another.
  TStringList Lines() const;
  // Appends a line as the new last line, ended by a line break, and moves the caret behind it.
  void AppendLine(const TString& line);

  void SetWordWrap(bool value);
  void SetFont(const TFont& font);

 protected:
  TNativeWidget* CreateNative(TNativeWidget* parent) override;
  void SaveNativeState() override;

 private:
  // Puts the lines appended since the last time into the widget, moves the caret behind them
  // and brings it into view. Const because the text as seen from outside does not change.
  void FlushAppended() const;

  TString text_;  // while no native widget exists
  bool wordWrap_ = true;
  std::optional<TFont> font_;
  mutable TStringList appended_;  // lines appended and not yet in the widget
  mutable bool flushQueued_ = false;
};
