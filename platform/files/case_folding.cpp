// Names decoded from UTF-8 and upper-cased character by character, as whole strings or on the fly.
#include "platform/files/case_folding.h"

#include <locale.h>
#include <cwctype>

#include "platform/files/utf8.h"

namespace platform::os {

namespace {

locale_t Utf8Locale() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return utf8;
}

// The upper case of one character. ASCII letters need no table in the UTF-8 locale; without that
// locale only ASCII is upper-cased, by the process's own locale.
char32_t Upper(char32_t code) {
  if (const locale_t utf8 = Utf8Locale()) {
    if (code < 0x80) return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), utf8));
  }
  return code < 0x80 ? static_cast<char32_t>(std::towupper(static_cast<wint_t>(code))) : code;
}

// Calls `each` with every character of `name` upper-cased, in order, while it returns true; false
// when `each` stopped it or the name is not valid UTF-8.
template <typename Each>
bool ForEachUpper(std::string_view name, Each each) {
  for (std::size_t at = 0; at < name.size();) {
    char32_t code = 0;
    if (!utf8::DecodeNext(name, at, code) || !each(Upper(code))) return false;
  }
  return true;
}

// FNV-1a over the characters.
constexpr std::size_t kHashStart = 14695981039346656037ull;
std::size_t HashStep(std::size_t hash, char32_t code) { return (hash ^ code) * 1099511628211ull; }

}  // namespace

std::optional<std::u32string> FoldCase(std::string_view name) {
  std::u32string folded;
  if (!ForEachUpper(name, [&](char32_t upper) {
        folded.push_back(upper);
        return true;
      }))
    return std::nullopt;
  return folded;
}

bool MatchesFolded(std::string_view name, std::u32string_view folded) {
  std::size_t matched = 0;
  return ForEachUpper(name, [&](char32_t upper) { return matched < folded.size() && folded[matched++] == upper; }) &&
         matched == folded.size();
}

std::optional<std::size_t> FoldedHash(std::string_view name) {
  std::size_t hash = kHashStart;
  if (!ForEachUpper(name, [&](char32_t upper) {
        hash = HashStep(hash, upper);
        return true;
      }))
    return std::nullopt;
  return hash;
}

std::size_t FoldedHash(std::u32string_view folded) {
  std::size_t hash = kHashStart;
  for (const char32_t upper : folded) hash = HashStep(hash, upper);
  return hash;
}

}  // namespace platform::os
