// TComponent, the base of everything the UI layer builds: ownership of the components created
// with it, and the stored properties a form description writes and loads.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/types.h"

// One property as a form description stores it: its name and its value written out as text
// ("True", "taCenter", "120", a plain string).
struct TStoredProperty {
  std::string Name;
  std::string Value;
  friend bool operator==(const TStoredProperty&, const TStoredProperty&) = default;
};
using TStoredProperties = std::vector<TStoredProperty>;

// One stored property of class T: its name, its value written out (nullopt while it is not to be
// stored, such as at its default), and how a written-out value is applied. Each class keeps one
// list of these, and both writing and loading go through it.
template <typename T>
struct TPropertyEntry {
  const char* Name;
  std::optional<std::string> (*Write)(const T& self);
  void (*Read)(T& self, const TStoredProperty& property);
};

// A component owns the components created with it as owner and destroys them, newest first,
// when it is destroyed. It can write its stored properties as a form description and load them
// back; loading applies the entries in the order given.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;

  const TString& Name() const { return name_; }
  void SetName(const TString& value) { name_ = value; }

  // The properties that differ from their defaults (and those always stored), in declaration
  // order, ancestors' properties first.
  TStoredProperties StoredProperties() const;
  // Applies a form description. Throws std::invalid_argument for an unknown property name or a
  // value that the property cannot take; entries before the faulty one stay applied.
  void LoadProperties(const TStoredProperties& properties);

 protected:
  // Appends this class's stored properties; an override calls its base first.
  virtual void WriteProperties(TStoredProperties& out) const { (void)out; }
  // Applies one entry; returns false when the name is not one of this class's properties
  // (an override passes unknown names on to its base).
  virtual bool ReadProperty(const TStoredProperty& property) {
    (void)property;
    return false;
  }
  // Destroys the owned components now, newest first.
  void DestroyComponents();

  // Write and load through a class's list of entries; ReadEntries returns false for a name
  // the list does not hold.
  template <typename T>
  static void WriteEntries(const T& self, std::span<const TPropertyEntry<T>> entries, TStoredProperties& out) {
    for (const TPropertyEntry<T>& entry : entries) {
      if (std::optional<std::string> value = entry.Write(self)) out.push_back({entry.Name, std::move(*value)});
    }
  }
  template <typename T>
  static bool ReadEntries(T& self, std::span<const TPropertyEntry<T>> entries, const TStoredProperty& property) {
    for (const TPropertyEntry<T>& entry : entries) {
      if (property.Name == entry.Name) {
        entry.Read(self, property);
        return true;
      }
    }
    return false;
  }

  // Helpers for writing and reading values the way form descriptions spell them.
  static std::string BoolText(bool value) { return value ? "True" : "False"; }
  static bool ParseBool(const TStoredProperty& property);
  static int ParseInt(const TStoredProperty& property);
  [[noreturn]] static void BadValue(const TStoredProperty& property);

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> owned_;
  TString name_;
};
