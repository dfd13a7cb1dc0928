// UTF-8 names as the wide names the Windows file API takes, and back, for the Windows backends only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/files/utf8.h"

namespace host {

// A name that is no well-formed UTF-8 becomes one Windows refuses as invalid, so that every call
// on it fails rather than reaching another file.
inline std::wstring Wide(const std::string& text) {
  const std::optional<std::u16string> units = platform::utf8::ToUtf16(text);
  return units ? std::wstring(units->begin(), units->end()) : std::wstring(L"<>");
}

// A wide, NUL-ended text from Windows (a found file name, a command-line argument) as UTF-8.
inline std::string Narrow(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace host
