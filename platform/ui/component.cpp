// Ownership and form descriptions of components.
#include "platform/ui/component.h"

#include <algorithm>
#include <stdexcept>

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) std::erase(owner_->owned_, this);
}

void TComponent::DestroyComponents() {
  while (!owned_.empty()) {
    TComponent* newest = owned_.back();
    owned_.pop_back();
    newest->owner_ = nullptr;
    delete newest;
  }
}

TStoredProperties TComponent::StoredProperties() const {
  TStoredProperties out;
  WriteProperties(out);
  return out;
}

void TComponent::LoadProperties(const TStoredProperties& properties) {
  for (const TStoredProperty& property : properties) {
    if (!ReadProperty(property)) throw std::invalid_argument("Property " + property.Name + " does not exist");
  }
}

bool TComponent::ParseBool(const TStoredProperty& property) {
  if (property.Value == "True") return true;
  if (property.Value == "False") return false;
  BadValue(property);
}

int TComponent::ParseInt(const TStoredProperty& property) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(property.Value, &used);
    if (used == property.Value.size()) return value;
  } catch (const std::logic_error&) {
  }
  BadValue(property);
}

void TComponent::BadValue(const TStoredProperty& property) {
  throw std::invalid_argument("Invalid property value \"" + property.Value + "\" for " + property.Name);
}
