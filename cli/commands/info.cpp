// info: for each image its order and the evidence, the volume's name, size, files and free blocks.
#include <algorithm>

#include "cli/commands/command_list.h"
#include "cli/json_writer.h"
#include "cli/output_text.h"
#include "cli/tally.h"
#include "format/dates.h"

namespace cli {

namespace {

std::string FormatName(volume::ImageFormat format) { return format == volume::ImageFormat::TwoImg ? "2img" : "raw"; }

// Handles each image on its own, so one that fails does not stop the others. JSON objects go out
// as each image is done, while text rows are gathered until the end, because column widths depend
// on all of them.
int RunInfo(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const bool json = run.arguments.Has("json");
  std::vector<std::vector<std::string>> rows = {{"ORDER", "VOLUME", "BLOCKS", "FILES", "FREE", "IMAGE", "EVIDENCE"}};
  int worst = Done;
  Tally tally("read", "damaged");
  for (const std::string& path : run.arguments.operands) {
    LoadedImage image;
    // info reads no file, so no more of a large volume than its directory.
    const int code = LoadImage(path, reporter, image, false, volume::Strictness::VolumeEntry, true);
    worst = std::max(worst, code);
    // No bytes at all means there is nothing to describe: the image gets no table row, and in JSON
    // only an object with the message. LastMessage must be taken here, before the next image
    // reports something of its own.
    if (image.file.empty() && code != Done) {
      tally.Count(code);
      if (json) out << UnreadableImageJson(path, reporter.LastMessage());
      continue;
    }
    const bool damaged = volume::Damaged(image.problems);
    // An image can load with Done and still have problems, so the tally is given at least
    // ProblemsFound for it. The same raise is made to worst further down; the two have to agree.
    tally.Count(damaged ? std::max<int>(code, ProblemsFound) : code);
    const std::string order = volume::FindingWord(image.verdict.finding);
    // Stays null when no directory was found, and everything below that needs the volume tests it
    // first.
    const volume::Directory* directory = image.directory ? &*image.directory : nullptr;
    std::string evidence = image.verdict.evidence;
    // The image may be larger than the volume its directory describes. With 280 volume blocks in
    // an image of 1600, the text names blocks 280-1599, the last number being one less than the
    // count.
    if (directory != nullptr && directory->blocks < image.blocks) {
      evidence += "; the image's blocks " + std::to_string(directory->blocks) + "-" + std::to_string(image.blocks - 1) +
                  " lie past the volume, unused";
    }
    if (damaged) {
      evidence += "; damaged: " + ProblemCount(image.problems) + " (trovik-cli check lists them)";
      worst = std::max<int>(worst, ProblemsFound);
    }
    if (json) {
      JsonWriter document;
      document.BeginObject()
          .Member("image", path)
          .Member("format", FormatName(image.layout.format))
          .Member("order", order)
          .VolumeMember("evidence", evidence);
      if (directory != nullptr) {
        document.VolumeMember("volume", directory->volumeName)
            .Member("blocks", directory->blocks)
            .Member("image_blocks", image.blocks)
            .Member("file_count", directory->fileCount)
            .Member("free_blocks", volume::FreeBlocks(*directory, image.blocks))
            .DateMembers(directory->date)
            .Member("problems", static_cast<std::int64_t>(std::count_if(
                                    image.problems.begin(), image.problems.end(),
                                    [](const volume::DirectoryProblem& problem) { return !problem.note; })))
            .Member("notes", static_cast<std::int64_t>(
                                 std::count_if(image.problems.begin(), image.problems.end(), volume::IsNote)));
      }
      out << document.EndObject().Text() << "\n";
    } else if (directory != nullptr) {
      rows.push_back({order, Printable(directory->volumeName), std::to_string(directory->blocks),
                      std::to_string(directory->fileCount),
                      std::to_string(volume::FreeBlocks(*directory, image.blocks)), Printable(path),
                      Printable(evidence)});
    } else {
      // The dashes fill the four volume columns, so that this row has the seven cells of the
      // heading.
      rows.push_back({order, "-", "-", "-", "-", Printable(path), Printable(image.verdict.evidence)});
    }
    if (directory == nullptr) ReportNoDirectory(image, reporter);
  }
  // The heading is already row 0, so more than one row means at least one image was described;
  // otherwise no bare heading is printed. The flags go with the seven columns, true for the three
  // that hold numbers.
  if (!json && rows.size() > 1) out << Columns(rows, {false, false, true, true, true, false, false});
  tally.Tell(reporter, run.arguments.operands.size());
  return worst;
}

}  // namespace

// OneOrMore is what lets RunInfo loop over the operands without a message of its own for an empty
// list.
Command InfoCommand() {
  return {
      .name = "info",
      .summary = "order, evidence, volume name, size, files, free blocks",
      .operands = {{"IMAGE", Arity::OneOrMore}},
      .operandsError = "no IMAGE given",
      .options = {{.longName = "json", .description = "one JSON object per image and line"}},
      .description =
          "For each image: its sector order and the evidence for it, the volume's name, size, number of\n"
          "files and free blocks. A damaged volume is given with \"damaged\" and the count of its\n"
          "problems (exit 3). Notes, such as a removed file's entry left past the file count, are no\n"
          "damage: a volume with notes alone is sound.\n",
      .run = RunInfo,
  };
}

}  // namespace cli
