// map: the volume drawn one character per block, one row per track, with a legend of the files.
#include <algorithm>
#include <cstdio>

#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "format/disk_geometry.h"

namespace cli {

namespace {

int RunMap(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const ParsedArguments& parsed = run.arguments;
  LoadedImage image;
  if (const int code = LoadVolume(parsed.operands[0], reporter, image); code != Done) return code;
  static const std::string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The volume's own blocks: those of the image past its count are no part of it.
  const int volumeBlocks = volume::UsableBlocks(*image.directory, image.blocks);
  std::string blocks(static_cast<std::size_t>(volumeBlocks), '.');
  for (int b = 0; b < std::min(volumeBlocks, image.directory->FilesStart()); ++b)
    blocks[static_cast<std::size_t>(b)] = b < 2 ? '#' : '=';
  std::vector<std::vector<std::string>> legend;
  for (std::size_t i = 0; i < image.directory->entries.size(); ++i) {
    const volume::DirectoryEntry& e = image.directory->entries[i];
    const char mark = i < Letters.size() ? Letters[i] : '+';
    const int first = std::max(e.firstBlock, 0);
    const int next = std::min(e.nextBlock, volumeBlocks);
    for (int b = first; b < next; ++b) {
      char& cell = blocks[static_cast<std::size_t>(b)];
      cell = cell == '.' ? mark : '!';
    }
    legend.push_back({std::string(1, mark), Printable(e.name),
                      "blocks " + std::to_string(e.firstBlock) + "-" + std::to_string(e.nextBlock - 1)});
  }
  const int rows = (volumeBlocks + BlocksPerTrack - 1) / BlocksPerTrack;
  const int width = static_cast<int>(std::max<std::size_t>(2, std::to_string(rows - 1).size()));
  for (int t = 0; t < rows; ++t) {
    char label[16];
    std::snprintf(label, sizeof label, "T%0*d ", width, t);
    out << label << blocks.substr(static_cast<std::size_t>(t * BlocksPerTrack), BlocksPerTrack) << "\n";
  }
  if (!legend.empty()) out << "\n" << Columns(legend, {});
  return TellDamage(image, reporter);
}

}  // namespace

Command MapCommand() {
  return {
      .name = "map",
      .summary = "one character per block, one row per track",
      .operands = {{"IMAGE"}},
      .operandsError = "give exactly one IMAGE",
      .description =
          "Draws the volume one character per block, one row of 8 blocks per track: '#' boot blocks,\n"
          "'=' the directory, '.' free, a letter per file (named below the map), '!' a block that two\n"
          "files claim.\n",
      .run = RunMap,
  };
}

}  // namespace cli
