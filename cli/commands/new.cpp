// new: an empty p-System volume, written safely.
#include <algorithm>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "cli/standard_streams.h"
#include "format/names.h"
#include "volume/order.h"

namespace cli {

namespace {

// All arguments are checked and the volume is built and tested in memory before anything is
// written, so a refusal up to that point leaves an existing IMAGE untouched.
int RunNew(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const ParsedArguments& parsed = run.arguments;
  const std::string& path = parsed.operands[0];
  const std::string blocksWord = parsed.Value("blocks");
  // Five digits reach at most 99999, which std::stoi can hold in an int. A longer word, or one
  // with another character such as "-5", becomes 0 and is turned down by the range test, whose
  // message quotes the word as typed.
  const bool digits = blocksWord.size() <= 5 && blocksWord.find_first_not_of("0123456789") == std::string::npos;
  const int blocks = digits ? std::stoi(blocksWord) : 0;
  if (blocks < volume::MinVolumeBlocks || blocks > volume::MaxVolumeBlocks) {
    return reporter.Fail(UsageOrIoError, "usage",
                         "--blocks takes " + std::to_string(volume::MinVolumeBlocks) + " to " +
                             std::to_string(volume::MaxVolumeBlocks) + ", not " + blocksWord);
  }
  // Without a dot find_last_of gives npos, which std::min cuts to the path's length, so the
  // extension is empty. It is compared in upper case below, so "games.dsk" counts as .DSK.
  const std::string extension = volume::VolumeFileName(path.substr(std::min(path.size(), path.find_last_of('.'))));
  // The extension chooses DOS order only at the floppy size; a 1600-block .dsk falls back to block
  // order without an error.
  const bool dosByName = blocks == volume::FloppyBlocks && (extension == ".DSK" || extension == ".DO");
  // A given --order wins over the extension. Asking for dos at another size is an error, which the
  // next test reports.
  const std::string order = parsed.Value("order", dosByName ? "dos" : "block");
  if (order == "dos" && blocks != volume::FloppyBlocks) {
    return reporter.Fail(UsageOrIoError, "usage", "only a 280-block volume has a DOS order");
  }
  std::uint16_t date = 0;
  if (const int code = DateWord(parsed, reporter, date); code != Done) return code;
  volume::Bytes made;
  if (const volume::EditOutcome outcome = volume::NewVolume(parsed.Value("name", ""), blocks, date, made);
      !outcome.Ok()) {
    return reporter.Fail(UsageOrIoError, parsed.Value("name", ""), outcome.message);
  }
  // This has to come before the change to DOS order, as it reads the directory from the blocks in
  // volume order. Any finding at all, not just severe ones, stops the command.
  if (!volume::CheckDirectory(*volume::ReadDirectory(made), blocks).empty()) {
    return reporter.Fail(UsageOrIoError, path, "the new volume fails the check; nothing written");
  }
  // Only the copy to be written is reordered; made stays in block order.
  const volume::Bytes image = order == "dos" ? volume::ToDosOrder(made) : made;
  // "-" is standard output, as for convert -o -: the volume's bytes and nothing else go there.
  if (IsStandardStream(path)) {
    WriteStandardOutput(image, out);
    return Done;
  }
  std::string error;
  // Without --force the placement is NewName, and both Exists and Changed end in the same refusal
  // with the code Refused. Only Written goes on to the closing line; the other outcomes return
  // from here.
  switch (host::WriteSafely(path, image, parsed.Has("force") ? host::Placement::Replace : host::Placement::NewName,
                            run.steps, error)) {
    case host::WriteOutcome::Written: break;
    case host::WriteOutcome::Exists:
    case host::WriteOutcome::Changed:
      return reporter.Fail(Refused, path, "exists; nothing written (--force replaces it)");
    case host::WriteOutcome::Failed: return reporter.Fail(UsageOrIoError, path, "cannot write: " + error);
    // The message goes out as it is, without "cannot write", which is kept for Failed.
    case host::WriteOutcome::NotSynced: return reporter.Fail(UsageOrIoError, path, error);
  }
  // Reached only for a named file, since the branch for standard output returns earlier and keeps
  // this line out of the volume's bytes.
  out << Printable(path) << ": volume " << volume::VolumeFileName(parsed.Value("name", "")) << ", " << blocks
      << " blocks, " << (order == "dos" ? "DOS order" : "block order") << "\n";
  return Done;
}

}  // namespace

// RunNew calls Value("blocks") without a fallback, relying on the default of 280 here. "order" has
// no default on purpose of the lookup there: RunNew supplies one that depends on the extension,
// and a fixed default here would hide it.
Command NewCommand() {
  return {
      .name = "new",
      .summary = "an empty volume, in block order or (from .dsk, .do or --order) DOS order",
      .operands = {{"IMAGE"}},
      .operandsError = "give exactly one IMAGE",
      .options =
          {
              {.longName = "name",
               .valueName = "VOL",
               .description = "the volume's name, 1 to 7 characters (upper-cased)",
               .required = true},
              {.longName = "blocks",
               .valueName = "N",
               .description = "6 to 32767; 1600 is an 800 KB disk",
               .values = {"280", "1600"},
               .defaultValue = "280"},
              {.longName = "order",
               .valueName = "ORDER",
               .description = "the image's order",
               .values = {"block", "dos"},
               .onlyTheseValues = true},
              DateOption("the volume's date, 1940-01-01 to 2039-12-31"),
              {.longName = "force", .description = "replace an existing IMAGE"},
          },
      .description =
          "Makes an empty p-System volume: boot blocks 0-1 zero, the directory in blocks 2-5, dated\n"
          "today (or --date). 280 blocks (a 140 KB floppy, the default) or any size from 6 blocks to\n"
          "32767. The order is block order unless --order dos is given or IMAGE ends in .dsk or .do;\n"
          "DOS order is for 280 blocks only. An existing IMAGE is kept unless --force. An IMAGE of -\n"
          "writes the volume to standard output.\n",
      .run = RunNew,
  };
}

}  // namespace cli
