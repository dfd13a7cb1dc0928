// block: blocks of the volume as the window's block browser shows them, or as a hex dump.
#include <cstdint>
#include <cstdio>

#include "cli/commands/command_list.h"
#include "cli/json_writer.h"
#include "format/block_place_text.h"
#include "format/block_text.h"
#include "format/disk_geometry.h"

namespace cli {

namespace {

// Prints a range of the volume's blocks as JSON, a hex dump or text rows, all taken from the
// loaded block-order bytes. The range is checked for form before the image is read and against the
// volume's size afterwards. Directory problems are told last, so a damaged volume still gives its
// blocks and the exit code reports the damage. ParseBlockRange splits at the first dash: "5" sets
// both ends to 5, "3-7" gives 3 and 7, and "3-" fails on its empty half.
bool ParseBlockRange(const std::string& text, int& first, int& last) {
  const std::size_t dash = text.find('-');
  auto number = [](const std::string& digits, int& value) {
    // Digits alone, at most six of them, keep std::stoi from throwing: 999999 fits an int. This
    // also refuses "1-2-3", whose second half is "2-3".
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    value = std::stoi(digits);
    return true;
  };
  if (dash == std::string::npos) return number(text, first) && number(text, last);
  return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
}

int RunBlock(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const ParsedArguments& parsed = run.arguments;
  int first = 0, last = 0;
  // The ends are compared only after both have parsed; a reversed range such as "7-3" is refused,
  // not swapped.
  if (!ParseBlockRange(parsed.operands[1], first, last) || last < first) {
    return reporter.Fail(UsageOrIoError, "usage", "'" + parsed.operands[1] + "' is not a block number N or range N-M");
  }
  LoadedImage image;
  if (const int code = LoadVolume(parsed.operands[0], reporter, image); code != Done) return code;
  // Testing the upper end is enough, since first is neither negative nor above last. With 280
  // blocks, 279 is the highest accepted.
  if (last >= image.blocks) {
    return reporter.Fail(UsageOrIoError, parsed.operands[0],
                         "blocks " + parsed.operands[1] + " do not lie in 0-" + std::to_string(image.blocks - 1));
  }
  const bool dosOrder = image.verdict.finding == volume::OrderFinding::Dos;
  auto blockAt = [&](int b) {
    // A view into image.volume, not a copy: b must have passed the range check, and image must
    // outlive the span.
    return volume::ByteSpan(image.volume.data() + static_cast<std::size_t>(b) * volume::BlockBytes, volume::BlockBytes);
  };
  // Tested before hex, so JSON wins when both options are given.
  if (parsed.Has("json")) {
    JsonWriter json;
    json.BeginObject().Member("image", image.path).Key("blocks").BeginArray();
    for (int b = first; b <= last; ++b) {
      std::string hex;
      for (const std::uint8_t byte : blockAt(b)) {
        // Two hex digits and the terminating null.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
      }
      json.BeginObject().Member("block", b).Key("rows").BeginArray();
      for (const std::string& row : BlockTextRowsOf(blockAt(b))) json.VolumeString(row);
      json.EndArray().Member("hex", hex).EndObject();
    }
    out << json.EndArray().EndObject().Text() << "\n";
    return TellDamage(image, reporter);
  }
  for (int b = first; b <= last; ++b) {
    const volume::ByteSpan block = blockAt(b);
    if (parsed.Has("hex")) {
      for (std::size_t row = 0; row < volume::BlockBytes; row += 16) {
        char line[96];
        // The offset counts from the start of the volume, not of the block. The returned length, 9
        // for eight digits and a space, is where the first byte is appended.
        int at = std::snprintf(line, sizeof line, "%08zX ", static_cast<std::size_t>(b) * volume::BlockBytes + row);
        std::string text;
        for (std::size_t i = 0; i < 16; ++i) {
          // The extra space before the ninth byte splits the row into two groups of eight. A full
          // row takes 9 + 16 * 3 + 1 = 58 characters, well inside the buffer.
          at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), i == 8 ? "  %02X" : " %02X",
                              block[row + i]);
          const std::uint8_t c = block[row + i];
          // Only printable ASCII is shown as itself: 0x41 gives "A", while 0x0D and 0x7F give a
          // dot.
          text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
        }
        out << line << "  |" << text << "|\n";
      }
      continue;
    }
    // Affects only this extra line; the bytes shown are in block order either way.
    if (dosOrder) {
      const TBlockSectors sectors = BlockToSectors(b);
      out << LogLine(b, sectors.Track, sectors.S1, sectors.S2) << "\n";
    }
    out << "B=" << b << "\n";
    for (const std::string& row : BlockTextRowsOf(block)) out << row << "\n";
  }
  return TellDamage(image, reporter);
}

}  // namespace

Command BlockCommand() {
  return {
      .name = "block",
      .summary = "the browser's text rows of blocks N..M, or a hex dump",
      .operands = {{"IMAGE"}, {"N[-M]", Arity::One, OperandKind::Word}},
      .operandsError = "give IMAGE and N or N-M",
      .options = {{.longName = "hex", .description = "a hex dump with offsets into the volume"},
                  {.longName = "json", .description = "one JSON object: each block's text rows and bytes in hex"}},
      .description =
          "Shows blocks N to M of the volume as the window's block browser does: for a DOS-order image\n"
          "the line naming the block's track and sectors, then \"B=N\" and eight rows of 64 characters.\n",
      .run = RunBlock,
  };
}

}  // namespace cli
