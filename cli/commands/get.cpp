// get: files of the volume copied out to host files, TEXT decoded to lines, each dated.
#include <algorithm>
#include <set>

#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "format/text_file.h"
#include "volume/counted.h"

namespace cli {

namespace {

// Works in two passes: the patterns first mark directory slots, then the entries are written in
// directory order, whatever order the patterns came in. A failure on one file does not stop the
// rest; the highest code met is returned.
int RunGet(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const ParsedArguments& parsed = run.arguments;
  const std::string folder = parsed.Value("dir", "");
  // The folder is tested before the image is loaded, and only when --dir was given; otherwise
  // folder is the empty string.
  if (parsed.Has("dir") && !host::IsFolder(folder)) return reporter.Fail(UsageOrIoError, folder, "no such folder");
  LoadedImage image;
  if (const int code = LoadVolume(parsed.operands[0], reporter, image); code != Done) return code;
  // Entries past the file count are got when a name or pattern asks for them, never with "all".
  std::vector<volume::DirectoryEntry> entries = image.directory->entries;
  // Operand 0 is the image, so the names and patterns start at 1.
  const std::vector<std::string> patterns(parsed.operands.begin() + 1, parsed.operands.end());
  if (!patterns.empty()) {
    entries.insert(entries.end(), image.directory->pastCount.begin(), image.directory->pastCount.end());
  }

  int worst = Done;
  RunOutputs outputs;
  // Slots, not names, mark the chosen entries: two entries of the same name stay apart, and an
  // entry that several patterns match is written once.
  std::set<int> chosen;
  for (const std::string& pattern : patterns) {
    bool matched = false;
    for (const volume::DirectoryEntry& entry : entries) {
      if (MatchesPattern(pattern, entry.name)) {
        chosen.insert(entry.slot);
        matched = true;
      }
    }
    // A pattern without a match raises the exit code, but files matched by the other patterns are
    // still written.
    if (!matched) worst = std::max(worst, reporter.Fail(UsageOrIoError, image.path, "no file matches " + pattern));
  }
  for (const volume::DirectoryEntry& entry : entries) {
    // The test for patterns matters: without it a plain run, where chosen stays empty, would write
    // nothing. When patterns were given and none matched, each entry is skipped here.
    if (!patterns.empty() && chosen.count(entry.slot) == 0) continue;
    const std::optional<volume::ByteSpan> salvaged = SalvageFile(image, entry, reporter);
    // The entry is passed over without touching worst; TellDamage at the end can still raise the
    // code.
    if (!salvaged) continue;
    const volume::ByteSpan bytes = *salvaged;
    const bool decode = entry.kind == volume::TextKind && !parsed.Has("raw");
    // The suffix is added to the whole name, so NOTES.TEXT, if SafeHostName leaves it unchanged,
    // becomes NOTES.TEXT.txt, and stays NOTES.TEXT with --raw.
    const std::string target = host::JoinPath(folder, SafeHostName(entry.name) + (decode ? ".txt" : ""));
    int code = Done;
    if (decode) {
      const volume::DecodedText decoded = volume::DecodeText(bytes);
      // Built over the characters held by decoded, which therefore has to live until WriteOutput
      // returns.
      const volume::ByteSpan text(reinterpret_cast<const std::uint8_t*>(decoded.text.data()), decoded.text.size());
      code = WriteOutput(target, text, parsed.Has("force"), image, entry.name, outputs, out, reporter, run.steps);
      if (code == Done) {
        // Bytes that are not plain text are told with the file they went to.
        if (const std::size_t odd = decoded.oddities.size(); odd > 0) {
          // Told with Done and the result ignored, so odd bytes leave the exit code as it was.
          reporter.Fail(Done, target,
                        volume::Counted(odd, "byte") + " of " + entry.name + (odd == 1 ? " that is" : " that are") +
                            " not plain text");
        }
      }
    } else {
      code = WriteOutput(target, bytes, parsed.Has("force"), image, entry.name, outputs, out, reporter, run.steps);
    }
    // Only a file that was just written is dated, so an existing file that was kept does not have
    // its date changed. If dating fails, the written file stays and only the code tells of it.
    if (code == Done && entry.date.state == volume::DateState::Valid) {
      std::string error;
      if (!host::SetModificationDay(target, entry.date.year, entry.date.month, entry.date.day, error)) {
        code = reporter.Fail(UsageOrIoError, target, "cannot set its date: " + error);
      }
    }
    worst = std::max(worst, code);
  }
  return std::max(worst, TellDamage(image, reporter));
}

}  // namespace

// The first operand is required, while Arity::Any lets the names be left out, which RunGet takes
// as a request for all entries within the file count.
Command GetCommand() {
  return {
      .name = "get",
      .aliases = {"extract", "x", "export"},
      .summary = "files of the volume to host files, TEXT decoded to lines",
      .operands = {{"IMAGE"}, {"NAME|GLOB", Arity::Any, OperandKind::VolumeFile}},
      .operandsError = "no IMAGE given",
      .options =
          {
              {.longName = "dir",
               .shortName = 'd',
               .valueName = "DIR",
               .description = "the folder to write into (default: the current folder)",
               .hostName = HostName::Folder},
              {.longName = "raw", .description = "TEXT files as their bytes"},
              {.longName = "force", .description = "replace existing files"},
          },
      .description =
          "Copies files out of the volume, all of them when no NAME or GLOB is given (* and ? match\n"
          "ignoring letter case). TEXT files become NAME.txt, decoded to lines; --raw keeps their bytes\n"
          "and name. Other files keep their bytes. Each file is dated with its p-System date; names are\n"
          "made safe for the host. An existing file is kept unless --force is given. A NAME or GLOB also\n"
          "finds entries past the file count. On a damaged volume every file with blocks inside the volume\n"
          "is given, with a warning per problem (exit 3).\n",
      .run = RunGet,
  };
}

}  // namespace cli
