// TString's conversions through the system's code-page functions, and its edits.
#include "platform/ui/win32/wide_string.h"

#include <windows.h>

#include <algorithm>

TString TString::fromUtf8(std::string_view utf8) {
  // The system call treats a length of zero as an error, so empty text never reaches it.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // Asked with no buffer, the call only returns the number of UTF-16 units needed; the second call
  // fills a string of exactly that size. As the byte count is passed, no terminating null is
  // counted.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return TString(std::move(text));
}

TString TString::fromLatin1(const char* bytes, std::ptrdiff_t size) {
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  // Latin-1 codes equal the first 256 of Unicode. The cast keeps a signed char from being
  // sign-extended: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (std::ptrdiff_t i = 0; i < size; ++i) text[static_cast<std::size_t>(i)] = static_cast<unsigned char>(bytes[i]);
  return TString(std::move(text));
}

std::string TString::toStdString() const {
  if (text_.empty()) return {};
  const int size = static_cast<int>(text_.size());
  // Measured first and filled second, as in fromUtf8; a null inside the text is converted like any
  // other unit.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text_.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text_.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::ptrdiff_t TString::indexOf(char16_t c, std::ptrdiff_t from) const {
  // A start at the very end finds nothing, which ends TMemo::Lines when the text closes with a
  // line break.
  if (from < 0 || from >= size()) return -1;
  const std::size_t at = text_.find(static_cast<wchar_t>(c), static_cast<std::size_t>(from));
  return at == std::wstring::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

std::ptrdiff_t TString::lastIndexOf(char16_t c) const {
  const std::size_t at = text_.rfind(static_cast<wchar_t>(c));
  return at == std::wstring::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

TString TString::mid(std::ptrdiff_t position, std::ptrdiff_t n) const {
  position = std::clamp<std::ptrdiff_t>(position, 0, size());
  const std::ptrdiff_t rest = size() - position;
  // A negative count means the rest, and a larger one is cut to it: mid(4, 10) of six units gives
  // the last two.
  if (n < 0 || n > rest) n = rest;
  return TString(text_.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(n)));
}

void TString::truncate(std::ptrdiff_t position) {
  if (position >= 0 && position < size()) text_.resize(static_cast<std::size_t>(position));
}

TString& TString::insert(std::ptrdiff_t position, char16_t c) {
  // A position outside the text goes to the nearer end, so size() appends.
  position = std::clamp<std::ptrdiff_t>(position, 0, size());
  text_.insert(text_.begin() + position, static_cast<wchar_t>(c));
  return *this;
}

TString& TString::remove(std::ptrdiff_t position, std::ptrdiff_t n) {
  // Unlike insert, a position outside the text changes nothing.
  if (position < 0 || position >= size() || n <= 0) return *this;
  // The erase stops at the end of the text, so n may reach past it.
  text_.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(n));
  return *this;
}

TString TString::toLower() const {
  std::wstring text = text_;
  // Converts in place over the given length, nulls included.
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return TString(std::move(text));
}

TString TString::toUpper() const {
  std::wstring text = text_;
  if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  // The dotless i is I in Unicode's own mapping, whatever the system's table says (Wine's keeps it).
  for (wchar_t& c : text)
    if (c == 0x0131) c = L'I';
  return TString(std::move(text));
}
