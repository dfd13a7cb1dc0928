// ls: the volume's directory, with -l the blocks of each file, the free gaps and the entries past
// the file count; damaged entries marked.
#include <algorithm>
#include <map>

#include "cli/commands/command_list.h"
#include "cli/json_writer.h"
#include "cli/output_text.h"
#include "cli/tally.h"
#include "format/dates.h"
#include "format/kinds.h"
#include "volume/counted.h"
#include "volume/entry_marks.h"

namespace cli {

namespace {

using ProblemsBySlot = std::map<int, std::vector<std::string>>;

// Writes the array for a key the caller has just opened, used both for the listed entries and for
// those past the count. The map is not const because looking up a slot without problems inserts an
// empty list, which then gives an empty "problems" array.
void EntriesJson(JsonWriter& json, const std::vector<volume::DirectoryEntry>& entries, ProblemsBySlot& problemsOf) {
  json.BeginArray();
  for (const volume::DirectoryEntry& e : entries) {
    json.BeginObject()
        .VolumeMember("name", e.name)
        .Member("kind", volume::KindName(e.kind))
        .Member("first_block", e.firstBlock)
        .Member("next_block", e.nextBlock)
        .Member("blocks", std::max(0, e.nextBlock - e.firstBlock))
        .Member("bytes", e.Length())
        .Member("last_block_bytes", e.lastBlockBytes)
        .DateMembers(e.date)
        .Key("problems")
        .BeginArray();
    for (const std::string& problem : problemsOf[e.slot]) json.VolumeString(problem);
    json.EndArray().EndObject();
  }
  json.EndArray();
}

// Lists one image, as a single JSON object or as text, and returns its exit code. Damage is told
// last on both paths, after the listing has been written.
int ListOne(const std::string& path, const ParsedArguments& parsed, std::ostream& out, Reporter& reporter) {
  LoadedImage image;
  if (const int code = LoadVolume(path, reporter, image); code != Done) {
    // Even a failed image gets its JSON object, so a reader finds one for each operand.
    // LastMessage is the report LoadVolume has just made.
    if (parsed.Has("json")) out << UnreadableImageJson(path, reporter.LastMessage());
    return code;
  }
  const volume::Directory& directory = *image.directory;
  const std::vector<volume::FreeGap> gaps = volume::FreeGaps(directory, image.blocks);
  const int free = volume::FreeBlocks(directory, image.blocks);
  // Each listed entry's problems; the notes of entries past the count belong to their own list.
  ProblemsBySlot problemsOf = volume::ProblemsBySlot(image.problems);
  if (parsed.Has("json")) {
    JsonWriter json;
    json.BeginObject()
        .Member("image", image.path)
        .VolumeMember("volume", directory.volumeName)
        .Member("blocks", directory.blocks)
        .Member("file_count", directory.fileCount)
        .Member("free_blocks", free)
        .DateMembers(directory.date)
        .Key("entries");
    EntriesJson(json, directory.entries, problemsOf);
    json.Key("past_count");
    EntriesJson(json, directory.pastCount, problemsOf);
    json.Key("free").BeginArray();
    for (const volume::FreeGap& gap : gaps) {
      json.BeginObject().Member("first_block", gap.firstBlock).Member("next_block", gap.nextBlock).EndObject();
    }
    out << json.EndArray().EndObject().Text() << "\n";
    return TellDamage(image, reporter);
  }
  const bool long_ = parsed.Has("long");
  // A damaged entry is marked with the first of its problems in a column of its own.
  const bool marked = !problemsOf.empty();
  out << Printable(directory.volumeName) << ": " << volume::Counted(directory.fileCount, "file") << ", "
      << volume::Counted(directory.blocks, "block") << ", " << free << " free";
  const std::string date = volume::FormatDate(directory.date);
  // A volume date that formats to nothing is left out together with its comma.
  out << (date.empty() ? "" : ", " + date) << "\n";
  // The first block is kept as a number beside the cells, since the sort needs it: as text, "100"
  // would come before "20".
  struct Row {
    int first;
    std::vector<std::string> cells;
  };
  // Makes the cells in the order heading gives them: five, two more in front with -l, and the
  // problem at the end when asked for. A column added here has to be added in heading, alignment
  // and the free rows too.
  auto rowOf = [&](const volume::DirectoryEntry& e, bool withProblem) {
    std::vector<std::string> cells = {Printable(e.name), volume::KindName(e.kind),
                                      std::to_string(std::max(0, e.nextBlock - e.firstBlock)),
                                      std::to_string(e.Length()), volume::FormatDate(e.date)};
    if (long_) cells.insert(cells.begin(), {std::to_string(e.firstBlock), std::to_string(e.nextBlock)});
    if (withProblem) {
      cells.push_back(volume::DamageMark(problemsOf[e.slot], Printable));
    }
    return Row{e.firstBlock, cells};
  };
  std::vector<Row> rows;
  for (const volume::DirectoryEntry& e : directory.entries) rows.push_back(rowOf(e, marked));
  if (long_) {
    for (const volume::FreeGap& gap : gaps) {
      // Fills the same seven columns as a file with -l: a gap from 40 to 50 shows 10 under BLOCKS
      // and leaves KIND, BYTES and DATE blank.
      rows.push_back({gap.firstBlock,
                      {std::to_string(gap.firstBlock), std::to_string(gap.nextBlock), "<free>", "",
                       std::to_string(gap.nextBlock - gap.firstBlock), "", ""}});
      // Keeps the free row as long as the others once the PROBLEM column is there.
      if (marked) rows.back().cells.push_back("");
    }
    // Brings the gaps in between the files. Being stable, the sort leaves entries with equal first
    // blocks in directory order, with a gap after them. Without -l there is no sort, and the
    // directory's own order shows.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.first < b.first; });
  }
  auto heading = [&](bool withProblem) {
    std::vector<std::string> cells =
        long_ ? std::vector<std::string>{"FIRST", "NEXT", "NAME", "KIND", "BLOCKS", "BYTES", "DATE"}
              : std::vector<std::string>{"NAME", "KIND", "BLOCKS", "BYTES", "DATE"};
    if (withProblem) cells.push_back("PROBLEM");
    return cells;
  };
  auto alignment = [&](bool withProblem) {
    std::vector<bool> right = long_ ? std::vector<bool>{true, true, false, false, true, true, false}
                                    : std::vector<bool>{false, false, true, true, false};
    if (withProblem) right.push_back(false);
    return right;
  };
  std::vector<std::vector<std::string>> table = {heading(marked)};
  // The cells are moved out, so rows must not be read for them after this.
  for (Row& row : rows) table.push_back(std::move(row.cells));
  out << Columns(table, alignment(marked));
  // What lies past the file count is shown apart, so that it can be got before a change takes
  // its blocks.
  if (long_ && !directory.pastCount.empty()) {
    out << "\nPast the file count (the p-System ignores these and counts their blocks as free):\n";
    std::vector<std::vector<std::string>> past = {heading(false)};
    // These rows get no problem column, and the heading and alignment below are asked for with
    // false to match.
    for (const volume::DirectoryEntry& e : directory.pastCount) past.push_back(rowOf(e, false).cells);
    out << Columns(past, alignment(false));
  }
  return TellDamage(image, reporter);
}

int RunLs(CommandRun& run) {
  const std::vector<std::string>& images = run.arguments.operands;
  // JSON output gets no headings, as they would break the rule of one object per line; each object
  // names its image itself.
  const bool headings = images.size() > 1 && !run.arguments.Has("json");
  int worst = Done;
  Tally tally("read", "damaged");
  for (std::size_t i = 0; i < images.size(); ++i) {
    // As ls heads each folder of several: a blank line between, the name and a colon above.
    if (headings) run.out << (i > 0 ? "\n" : "") << Printable(images[i]) << ":\n";
    // A failed image is counted and the loop goes on, so the exit code is the highest of all the
    // images.
    const int code = ListOne(images[i], run.arguments, run.out, run.reporter);
    tally.Count(code);
    worst = std::max(worst, code);
  }
  tally.Tell(run.reporter, images.size());
  return worst;
}

}  // namespace

// Gives one name per line from the entries within the file count; those past it are not offered.
// Damage is not told either: once the volume has loaded, the result is Done.
int ListVolumeNames(const std::string& path, std::ostream& out) {
  // A shell completing a word wants no diagnostics: whatever cannot be read offers nothing.
  std::ostream silent(nullptr);
  Reporter reporter(silent, "ls");
  LoadedImage image;
  if (const int code = LoadVolume(path, reporter, image); code != Done) return code;
  // Names pass through Printable here as they do in the listing, so both show a name in the same
  // form.
  for (const volume::DirectoryEntry& entry : image.directory->entries) out << Printable(entry.name) << "\n";
  return Done;
}

// ListOne asks for "long" and "json" by these strings, so a long name changed here has to be
// changed there as well.
Command LsCommand() {
  return {
      .name = "ls",
      .aliases = {"list", "catalog"},
      .summary = "the directory; -l adds first/next block, the free gaps, entries past the count",
      .operands = {{"IMAGE", Arity::OneOrMore}},
      .operandsError = "no IMAGE given",
      .options = {{.longName = "long",
                   .shortName = 'l',
                   .description = "each file's first and next block, the free gaps, the entries past the count"},
                  {.longName = "json", .description = "one JSON object per image and line"}},
      .description =
          "Lists the volume's directory: name, kind, blocks, bytes, date. -l adds each file's first and\n"
          "next block, shows the free gaps between files, and lists apart the entries past the file count\n"
          "that look like files. On a damaged volume a PROBLEM column marks the damaged entries (exit 3).\n"
          "Several images are listed one after another, each under its name, and a tally ends the run.\n",
      .run = RunLs,
  };
}

}  // namespace cli
