// Text helpers of the command line.
#include "cli/output_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/files/utf8.h"

namespace cli {

namespace {

// The length of the well-formed UTF-8 character at `at`, or 0 when the byte there starts none;
// `value` is the character's code point.
std::size_t Utf8Length(std::string_view text, std::size_t at, char32_t& value) {
  std::size_t next = at;
  return platform::utf8::DecodeNext(text, next, value) ? next - at : 0;
}

// Characters that print nothing yet change what a terminal shows around them: the marks,
// embeddings, overrides and isolates that reorder a line (a name could show its end first), the
// zero-width spaces and joiners and the byte-order mark (two names could look alike), and the line
// and paragraph separators.
bool Invisible(char32_t value) {
  return value == 0x061C || value == 0x180E || (value >= 0x200B && value <= 0x200F) ||
         (value >= 0x2028 && value <= 0x202E) || (value >= 0x2060 && value <= 0x2064) ||
         (value >= 0x2066 && value <= 0x206F) || value == 0xFEFF;
}

}  // namespace

std::string JsonString(const std::string& text, bool bytesAsCodes) {
  std::string json = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto code = static_cast<unsigned char>(c);
    char32_t value = 0;
    const std::size_t length = code >= 0x80 && !bytesAsCodes ? Utf8Length(text, i, value) : 0;
    if (length > 0) {
      json.append(text, i, length);
      i += length - 1;
    } else if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (code < 0x20 || code >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code >= 0x20 && code < 0x7F) {
      shown += text[i];
      continue;
    }
    char32_t value = 0;
    std::size_t length = code >= 0x80 ? Utf8Length(text, i, value) : 0;
    if (length > 0 && value >= 0xA0 && !Invisible(value)) {
      shown.append(text, i, length);
      i += length - 1;
      continue;
    }
    // A C1 control or an invisible character shows all of its bytes; anything else the one byte.
    length = std::max<std::size_t>(length, 1);
    for (std::size_t j = 0; j < length; ++j) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i + j]));
      shown += escaped;
    }
    i += length - 1;
  }
  return shown;
}

std::string Columns(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], platform::utf8::CountCharacters(row[i]));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += "  ";
      const bool last = i + 1 == row.size();
      const std::string padding(widths[i] - platform::utf8::CountCharacters(row[i]), ' ');
      const bool right = i < rightAligned.size() && rightAligned[i];
      if (right) line += padding;
      line += row[i];
      if (!right && !last) line += padding;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // Greedy match with one back-track point per star, as fnmatch does without brackets.
  std::size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace cli
