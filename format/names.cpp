// The one name rule, told in the words of a damaged directory and of a refused new name.
#include "format/names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "format/directory_layout.h"

namespace volume {

namespace {

std::string Hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

bool ControlOrNonAscii(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code >= 0x7F;
}

std::string NewNameProblem(std::string_view name, int maxLength, const char* what) {
  if (!LegalNameLength(name.size(), maxLength)) {
    return std::string(what) + " must be 1 to " + std::to_string(maxLength) + " characters long: \"" +
           std::string(name) + "\" has " + std::to_string(name.size());
  }
  for (const char c : name) {
    if (ClassifyNameCharacter(c) == NameCharacter::Legal) continue;
    if (ControlOrNonAscii(c)) return std::string(what) + " holds a control character or a non-ASCII byte";
    if (c == ' ') return std::string(what) + " holds a space";
    return std::string(what) + " holds '" + c + "' (none of $ = ? , [ ] : # * may appear)";
  }
  return {};
}

}  // namespace

NameCharacter ClassifyNameCharacter(char c) {
  if (ControlOrNonAscii(c) || c == ' ') return NameCharacter::Illegal;
  if (std::string_view(":=?,$[").find(c) != std::string_view::npos) return NameCharacter::Illegal;
  // '*' is this program's own wildcard: a new name holding it could never be named alone.
  if (c == ']' || c == '#' || c == '*') return NameCharacter::AvoidedInNewNames;
  return NameCharacter::Legal;
}

bool LegalNameLength(std::size_t length, int maxLength) {
  return length >= 1 && length <= static_cast<std::size_t>(maxLength);
}

bool StoredNameSound(std::string_view name, int storedLength, int maxLength) {
  return storedLength >= 1 && LegalNameLength(static_cast<std::size_t>(storedLength), maxLength) &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return ClassifyNameCharacter(c) == NameCharacter::Illegal; });
}

std::string StoredNameProblem(std::string_view name, int storedLength, int maxLength) {
  if (StoredNameSound(name, storedLength, maxLength)) return {};
  if (storedLength < 1 || !LegalNameLength(static_cast<std::size_t>(storedLength), maxLength)) {
    return "name length " + std::to_string(storedLength) + " is not 1 to " + std::to_string(maxLength);
  }
  for (const char c : name) {
    if (ClassifyNameCharacter(c) == NameCharacter::Illegal) {
      return "name holds the illegal character " + Hex(static_cast<unsigned char>(c));
    }
  }
  return {};
}

std::string FileNameProblem(std::string_view name) { return NewNameProblem(name, MaxFileNameLength, "a file name"); }
std::string VolumeNameProblem(std::string_view name) {
  return NewNameProblem(name, MaxVolumeNameLength, "a volume name");
}

std::string VolumeFileName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace volume
