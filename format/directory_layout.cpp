// The name field of a directory entry.
#include "format/directory_layout.h"

#include <algorithm>

namespace volume {

std::string StoredName(ByteSpan entry, int maxLength, int& storedLength) {
  storedLength = entry[NameField];
  const auto length = static_cast<std::size_t>(std::min(storedLength, maxLength));
  const ByteSpan characters = entry.subspan(NameField + 1, length);
  return std::string(characters.begin(), characters.end());
}

void PutStoredName(std::span<std::uint8_t> entry, std::string_view name, int maxLength) {
  const auto field = entry.subspan(NameField, 1 + static_cast<std::size_t>(maxLength));
  std::fill(field.begin(), field.end(), 0);
  field[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), field.begin() + 1);
}

}  // namespace volume
