// UTF-8 as names and text meet it, for the file layer and trovik-cli alike: one character read
// strictly, characters counted, and the UTF-16 the Windows wide API takes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::utf8 {

// Reads the well-formed character at text[at] into `code` and moves `at` past it; false when the
// bytes there spell none. An overlong form, a surrogate or a number past U+10FFFF spells none.
bool DecodeNext(std::string_view text, std::size_t& at, char32_t& code);

// The characters of a UTF-8 text: every byte that is no continuation byte starts one, so a stray
// byte counts as a character of its own.
std::size_t CountCharacters(std::string_view text);

// The text in UTF-16; nullopt when it is not well-formed UTF-8, so that no name reaches the
// system other than as typed.
std::optional<std::u16string> ToUtf16(std::string_view text);

}  // namespace platform::utf8
