// What TEdit is on every backend: its stored properties, the caret position and the letter case.
#include "platform/ui/edit.h"

int TEdit::SelStart() const { return Selection().first; }

void TEdit::SetCharCase(TEditCharCase value) {
  if (value == charCase_) return;
  charCase_ = value;
  SetText(Text());
}

std::span<const TPropertyEntry<TEdit>> TEdit::PropertyList() {
  using Text = std::optional<std::string>;
  static const TPropertyEntry<TEdit> list[] = {
      {"CharCase", [](const TEdit& e) -> Text { return e.charCase_ == ecUpperCase ? Text("ecUpperCase") : Text(); },
       [](TEdit& e, const TStoredProperty& p) {
         if (p.Value != "ecNormal" && p.Value != "ecUpperCase") BadValue(p);
         e.SetCharCase(p.Value == "ecUpperCase" ? ecUpperCase : ecNormal);
       }},
      {"Text",
       [](const TEdit& e) -> Text {
         const TString text = e.Text();
         return text.isEmpty() ? Text() : text.toStdString();
       },
       [](TEdit& e, const TStoredProperty& p) { e.SetText(TString::fromStdString(p.Value)); }},
  };
  return list;
}

void TEdit::WriteProperties(TStoredProperties& out) const {
  TControl::WriteProperties(out);
  WriteEntries(*this, PropertyList(), out);
}

bool TEdit::ReadProperty(const TStoredProperty& p) {
  return ReadEntries(*this, PropertyList(), p) || TControl::ReadProperty(p);
}
