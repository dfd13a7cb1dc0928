// TEXT pages to lines and lines to pages.
#include "format/text_file.h"

#include <algorithm>
#include <string_view>

namespace volume {

namespace {

constexpr std::uint8_t Nul = 0x00;
constexpr std::uint8_t Dle = 0x10;
constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint8_t Lf = 0x0A;
constexpr std::size_t PageRoom = TextPageBytes - 1;  // a page ends in at least one NUL
constexpr std::uint8_t IndentBase = 32;              // DLE's count byte is 32 + the spaces
constexpr int MaxIndentCode = 255 - IndentBase;

// Splits host text into lines at LF, CRLF or a lone CR; text after the last line end is a line.
std::vector<std::string_view> HostLines(ByteSpan text) {
  std::vector<std::string_view> lines;
  const auto* chars = reinterpret_cast<const char*>(text.data());
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != Lf && text[at] != Cr) continue;
    lines.emplace_back(chars + start, at - start);
    if (text[at] == Cr && at + 1 < text.size() && text[at + 1] == Lf) ++at;
    start = at + 1;
  }
  if (start < text.size()) lines.emplace_back(chars + start, text.size() - start);
  return lines;
}

}  // namespace

DecodedText DecodeText(ByteSpan file) {
  DecodedText decoded;
  bool lineStart = true;
  for (std::size_t at = TextPageBytes; at < file.size(); ++at) {
    const std::uint8_t byte = file[at];
    if (byte == Nul) continue;
    if (byte == Cr) {
      decoded.text += '\n';
      lineStart = true;
      continue;
    }
    if (byte == Dle) {
      // The p-System reads a DLE as blank compression wherever it stands; the code only belongs at
      // a line start, so one elsewhere is read the same way but reported. Its count is the next
      // byte of the same page; with none there (a control byte, the page or the file ending), the
      // DLE is dropped and reported, and the next byte is read as usual.
      const bool counted = at + 1 < file.size() && (at + 1) % TextPageBytes != 0 && file[at + 1] >= IndentBase;
      if (!lineStart || !counted) decoded.oddities.push_back({at, byte});
      if (counted) decoded.text.append(static_cast<std::size_t>(file[++at] - IndentBase), ' ');
      lineStart = false;
      continue;
    }
    lineStart = false;
    if (byte >= 0x80 || byte < 0x20 || byte == 0x7F) decoded.oddities.push_back({at, byte});
    decoded.text += static_cast<char>(byte);
  }
  return decoded;
}

EncodedText EncodeText(ByteSpan hostText) {
  EncodedText encoded;
  encoded.bytes.assign(TextPageBytes, Nul);
  Bytes page;
  auto finishPage = [&] {
    page.resize(TextPageBytes, Nul);
    encoded.bytes.insert(encoded.bytes.end(), page.begin(), page.end());
    page.clear();
  };
  const std::vector<std::string_view> lines = HostLines(hostText);
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::string_view line = lines[number - 1];
    // NUL is page padding and DLE the indentation code to a reader: neither reads back as itself.
    if (line.find(static_cast<char>(Nul)) != std::string_view::npos ||
        line.find(static_cast<char>(Dle)) != std::string_view::npos) {
      return {{}, "line " + std::to_string(number) + " holds a NUL or DLE byte, which a TEXT file cannot keep"};
    }
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    Bytes bytes;
    if (indent > 0) {
      const std::size_t coded = std::min<std::size_t>(indent, MaxIndentCode);
      bytes = {Dle, static_cast<std::uint8_t>(IndentBase + coded)};
      bytes.insert(bytes.end(), indent - coded, ' ');
    }
    bytes.insert(bytes.end(), line.begin() + static_cast<std::ptrdiff_t>(indent), line.end());
    bytes.push_back(Cr);
    if (bytes.size() > PageRoom) {
      return {{},
              "line " + std::to_string(number) + " is longer than a page (" + std::to_string(bytes.size()) +
                  " bytes stored, at most " + std::to_string(PageRoom) + ")"};
    }
    if (page.size() + bytes.size() > PageRoom) finishPage();
    page.insert(page.end(), bytes.begin(), bytes.end());
  }
  // Even an empty file has one page after its header, as the Editor leaves it.
  if (!page.empty() || encoded.bytes.size() == TextPageBytes) finishPage();
  return encoded;
}

std::string NormalizedText(ByteSpan hostText) {
  std::string text;
  for (const std::string_view line : HostLines(hostText)) {
    text.append(line);
    text += '\n';
  }
  return text;
}

bool LooksLikeText(ByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) {
    return (b >= 0x20 && b < 0x7F) || b == Lf || b == Cr || b == '\t' || b == '\f';
  });
}

}  // namespace volume
