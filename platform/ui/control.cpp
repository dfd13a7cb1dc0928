// What every backend's controls share: the stored properties, the place in the form's tab order,
// the default keyboard and focus steps, and the layer's handling after the key-down step.
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/form.h"

int TControl::TabOrder() const {
  if (!parent_) return -1;
  const auto& list = parent_->controls_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TControl::SetTabOrder(int value) {
  if (parent_) parent_->MoveControl(this, value);
}

void TControl::KeyDown(TKey& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TControl::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TControl::Paste(TPasteSource) { return false; }

bool TControl::NativeEvent(TNativeEvent*) { return false; }

bool TControl::RunKeyDown(TKey& key, TShiftState shift) {
  KeyDown(key, shift);
  if (key == 0) return false;
  if (key != VK_TAB || (shift & (ssCtrl | ssAlt))) return true;
  // Tab moves on from the control that has the window's focus, which need not be this one when
  // the key was posted and something queued before it moved the focus.
  if (parent_) parent_->SelectNext(!(shift & ssShift));
  return false;
}

std::span<const TPropertyEntry<TControl>> TControl::PropertyList() {
  using Text = std::optional<std::string>;
  using P = const TStoredProperty&;
  static const TPropertyEntry<TControl> list[] = {
      {"Left", [](const TControl& c) -> Text { return std::to_string(c.left_); },
       [](TControl& c, P p) { c.SetBounds(ParseInt(p), c.top_, c.width_, c.height_); }},
      {"Top", [](const TControl& c) -> Text { return std::to_string(c.top_); },
       [](TControl& c, P p) { c.SetBounds(c.left_, ParseInt(p), c.width_, c.height_); }},
      {"Width", [](const TControl& c) -> Text { return std::to_string(c.width_); },
       [](TControl& c, P p) { c.SetBounds(c.left_, c.top_, ParseInt(p), c.height_); }},
      {"Height", [](const TControl& c) -> Text { return std::to_string(c.height_); },
       [](TControl& c, P p) { c.SetBounds(c.left_, c.top_, c.width_, ParseInt(p)); }},
      {"Hint", [](const TControl& c) -> Text { return c.hint_.isEmpty() ? Text() : c.hint_.toStdString(); },
       [](TControl& c, P p) { c.SetHint(TString::fromStdString(p.Value)); }},
      {"Enabled", [](const TControl& c) -> Text { return c.enabled_ ? Text() : BoolText(false); },
       [](TControl& c, P p) { c.SetEnabled(ParseBool(p)); }},
      {"Visible", [](const TControl& c) -> Text { return c.visible_ ? Text() : BoolText(false); },
       [](TControl& c, P p) { c.SetVisible(ParseBool(p)); }},
      {"TabOrder", [](const TControl& c) -> Text { return c.parent_ ? std::to_string(c.TabOrder()) : Text(); },
       [](TControl& c, P p) { c.SetTabOrder(ParseInt(p)); }},
      {"TabStop",
       [](const TControl& c) -> Text { return c.tabStop_ != c.tabStopDefault_ ? BoolText(c.tabStop_) : Text(); },
       [](TControl& c, P p) { c.SetTabStop(ParseBool(p)); }},
  };
  return list;
}

void TControl::WriteProperties(TStoredProperties& out) const { WriteEntries(*this, PropertyList(), out); }

bool TControl::ReadProperty(const TStoredProperty& p) { return ReadEntries(*this, PropertyList(), p); }
