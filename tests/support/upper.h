// Names in upper case, as the window's fields show them; ASCII only, like the test folders' names.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace fixtures {

inline std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace fixtures
