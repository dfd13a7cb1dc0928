// map: the volume drawn one character per block, one row per track, with a legend of the files.
#include <algorithm>
#include <cstdio>

#include "cli/commands/command_list.h"
#include "cli/json_writer.h"
#include "cli/output_text.h"
#include "format/disk_geometry.h"
#include "volume/block_map.h"

namespace cli {

namespace {

constexpr int BlocksPerWideRow = 32;

// Turns the owner of each block into one character and cuts the resulting string into rows. The
// JSON form gives the same string uncut.
int RunMap(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const ParsedArguments& parsed = run.arguments;
  LoadedImage image;
  if (const int code = LoadVolume(parsed.operands[0], reporter, image); code != Done) return code;
  static const std::string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::vector<int> owners = volume::BlockOwners(*image.directory, image.blocks);
  const int volumeBlocks = static_cast<int>(owners.size());
  // The named owners get fixed signs; any other number is taken as a position in the directory's
  // entries. Position 0 is 'a', 25 'z', 26 'A', 52 '0' and 61 '9'; from 62 on files share '+', so
  // there the mark alone no longer tells which file it is.
  const auto markOf = [&](int owner) {
    switch (owner) {
      case volume::BootBlock: return '#';
      case volume::DirectoryBlock: return '=';
      case volume::FreeBlock: return '.';
      case volume::ClaimedTwice: return '!';
      default: return static_cast<std::size_t>(owner) < Letters.size() ? Letters[static_cast<std::size_t>(owner)] : '+';
    }
  };
  std::string blocks;
  for (const int owner : owners) blocks += markOf(owner);
  std::vector<std::vector<std::string>> legend;
  for (std::size_t i = 0; i < image.directory->entries.size(); ++i) {
    const volume::DirectoryEntry& e = image.directory->entries[i];
    // The mark comes from the same function as the map, with the entry's position as owner, so
    // that letter and name agree. nextBlock lies after the file: 6 and 10 are shown as "blocks
    // 6-9".
    legend.push_back({std::string(1, markOf(static_cast<int>(i))), Printable(e.name),
                      "blocks " + std::to_string(e.firstBlock) + "-" + std::to_string(e.nextBlock - 1)});
  }
  if (parsed.Has("json")) {
    JsonWriter json;
    json.BeginObject().Member("image", image.path).Member("blocks", volumeBlocks).Member("map", blocks).Key("files");
    json.BeginArray();
    for (std::size_t i = 0; i < image.directory->entries.size(); ++i) {
      const volume::DirectoryEntry& e = image.directory->entries[i];
      json.BeginObject()
          .Member("mark", legend[i][0])
          .VolumeMember("name", e.name)
          .Member("first_block", e.firstBlock)
          .Member("next_block", e.nextBlock)
          .EndObject();
    }
    out << json.EndArray().EndObject().Text() << "\n";
    return TellDamage(image, reporter);
  }
  // Only a floppy has the tracks of 8 blocks; a larger volume is drawn in rows of blocks.
  const bool tracks = image.blocks == static_cast<int>(volume::FloppyBytes / volume::BlockBytes);
  const int perRow = tracks ? BlocksPerTrack : BlocksPerWideRow;
  // Rounds up, so a last, partly filled row is drawn too: 280 blocks at 8 a row make 35 rows, and
  // 100 blocks at 32 make 4.
  const int rows = (volumeBlocks + perRow - 1) / perRow;
  // Wide enough for the last and largest label, and at least 2. The 35 tracks end at 34, which
  // takes 2 digits; 1600 blocks make 50 rows, the last starting at 49 * 32 = 1568, which takes 4.
  const int width =
      static_cast<int>(std::max<std::size_t>(2, std::to_string(tracks ? rows - 1 : (rows - 1) * perRow).size()));
  for (int r = 0; r < rows; ++r) {
    char label[16];
    if (tracks) {
      // The star takes the width from the arguments. Tracks are padded with zeros (T00, T01),
      // block numbers in the other branch with spaces.
      std::snprintf(label, sizeof label, "T%0*d ", width, r);
    } else {
      std::snprintf(label, sizeof label, "%*d ", width, r * perRow);
    }
    // substr stops at the end of the string, so a short last row needs no care of its own. Its
    // start is always inside the string, because rows was worked out from the same length.
    out << label << blocks.substr(static_cast<std::size_t>(r * perRow), static_cast<std::size_t>(perRow)) << "\n";
  }
  if (!legend.empty()) out << "\n" << Columns(legend, {});
  return TellDamage(image, reporter);
}

}  // namespace

// RunMap uses operands[0] alone, which goes with the single operand declared here.
Command MapCommand() {
  return {
      .name = "map",
      .summary = "one character per block, one row per track (of 32 blocks past 140 KB)",
      .operands = {{"IMAGE"}},
      .operandsError = "give exactly one IMAGE",
      .options = {{.longName = "json", .description = "one JSON object: the map as a string, the files"}},
      .description =
          "Draws the volume one character per block, one row of 8 blocks per track: '#' boot blocks,\n"
          "'=' the directory, '.' free, a letter per file (named below the map), '!' a block that two\n"
          "files claim. A volume of another size than 140 KB has no tracks of 8 blocks: it is drawn 32\n"
          "blocks a row, each row labelled with its first block.\n",
      .run = RunMap,
  };
}

}  // namespace cli
