// Letter case of names as the POSIX backend compares them: a name is decoded as UTF-8 and each
// character upper-cased on its own, the way the Windows file API compares names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The name upper-cased, one character at a time; nullopt when the name is not valid UTF-8.
std::optional<std::u32string> FoldCase(std::string_view name);

// Whether `name` upper-cases to `folded`, read as it goes: nothing is allocated and the first
// differing character ends it. A name that is not valid UTF-8 never matches.
bool MatchesFolded(std::string_view name, std::u32string_view folded);

// A hash of the upper-cased name, equal for names that match ignoring case; computed as the name
// is read, nullopt when it is not valid UTF-8.
std::optional<std::size_t> FoldedHash(std::string_view name);
std::size_t FoldedHash(std::u32string_view folded);

}  // namespace platform::os
