// The commands that write files: convert (whole images, either way) and get (files of a volume).
#include <algorithm>
#include <set>

#include "cli/command_support.h"
#include "cli/output_text.h"
#include "format/text_file.h"

namespace cli {

namespace {

// Carries out the two commands that write to the host: one reorders whole disk images, the other
// copies single files out of a volume. Both check their arguments first, then load an image, work
// out the bytes and the output name, and hand them to WriteOutput. One RunOutputs is passed to
// every WriteOutput call of a run. A failure on one item does not stop the rest: the numerically
// highest exit code is kept and returned.
const char* const ConvertHelp =
    "Usage: trovik-cli convert IMAGE... [-o OUT | -d DIR] [--to block|dos] [--from auto|dos|block] [--force]\n"
    "Converts 140 KB images between DOS 3.3 sector order and block order (default: to block order).\n"
    "With --from auto (the default) the order is read from where the p-System directory lies, and\n"
    "an image already in the target order is refused; --from dos or --from block converts as told.\n"
    "Each output is named after its input with .vol (block order) or .dsk (DOS order), beside the\n"
    "input or in DIR; -o names the output of a single image. An existing output is kept unless\n"
    "--force is given; an output that is the input is always refused. Outputs are written to a\n"
    "temporary file, flushed to disk and renamed; the input is only read.\n"
    "  -o, --output OUT   the output file (one IMAGE only)\n"
    "  -d, --dir DIR      the folder for the outputs\n"
    "      --to ORDER     block (default) or dos\n"
    "      --from ORDER   auto (default), dos or block\n"
    "      --force        replace existing outputs\n";

// Any other word gives nullopt, "auto" included, so a caller that allows auto has to test for it
// first.
std::optional<volume::SectorOrder> OrderWord(const std::string& word) {
  if (word == "dos") return volume::SectorOrder::Dos;
  if (word == "block") return volume::SectorOrder::Block;
  return std::nullopt;
}

// Only the last extension goes: "a.b.dsk" with ".vol" gives "a.b.vol". A name whose only dot comes
// first is kept whole, so ".dsk" becomes ".dsk.vol". It expects a bare name, as a dot in a
// folder's name would be taken for the extension.
std::string ReplaceExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.find_last_of('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + extension;
}

// Converts one image and returns its exit code. It relies on RunConvert having checked the words:
// `from` is auto, dos or block, and never names the same order as `target`.
int ConvertOne(const std::string& path, volume::SectorOrder target, const std::string& from,
               const ParsedArguments& parsed, RunOutputs& outputs, std::ostream& out, Reporter& reporter) {
  LoadedImage image;
  const int loaded = LoadImage(path, reporter, image, false);
  // A load that failed but left bytes in image.file goes on, so that --from dos or --from block
  // can convert an image in which no directory was found.
  if (loaded != Done && image.file.empty()) return loaded;  // unreadable or no image: already told
  const volume::ByteSpan disk = volume::DiskData(image.file, image.layout);
  volume::SectorOrder source = volume::SectorOrder::Block;
  // Only auto looks at the verdict; an order given by the user is taken without asking what was
  // found.
  if (from == "auto") {
    switch (image.verdict.finding) {
      case volume::OrderFinding::Dos: source = volume::SectorOrder::Dos; break;
      case volume::OrderFinding::Block: source = volume::SectorOrder::Block; break;
      case volume::OrderFinding::Ambiguous:
      case volume::OrderFinding::NoDirectory:
        return reporter.Fail(NotAVolume, path,
                             (image.verdict.finding == volume::OrderFinding::Ambiguous ? "order ambiguous: " : "") +
                                 image.verdict.evidence +
                                 "; nothing written (--from dos or --from block converts anyway)");
    }
    // This comes before the size check, so an image of another size that is already in the target
    // order is told so, and not that its size is wrong.
    if (source == target) {
      return reporter.Fail(
          Refused, path,
          "already in " + volume::OrderName(target) + " (" + image.verdict.evidence + "); nothing written");
    }
  } else {
    // RunConvert has turned away every word but auto, dos and block, so there is a value to take
    // here.
    source = *OrderWord(from);
  }
  if (disk.size() != volume::FloppyBytes) {
    return reporter.Fail(
        UsageOrIoError, path,
        "only a 140 KB image has a DOS order; this one holds " + std::to_string(disk.size()) + " bytes");
  }
  const volume::Bytes converted =
      target == volume::SectorOrder::Block ? volume::ToBlockOrder(disk, source) : volume::ToDosOrder(disk);
  std::string output = parsed.Value("output", "");
  if (output.empty()) {
    // The folder is cut off first, so that only the file's own name loses its extension:
    // "x/disk.dsk" converted to block order gives "disk.vol".
    const std::string name =
        ReplaceExtension(host::LastPart(path), target == volume::SectorOrder::Block ? ".vol" : ".dsk");
    output = host::JoinPath(parsed.Has("dir") ? parsed.Value("dir", "") : host::FolderOf(path), name);
  }
  return WriteOutput(output, converted, parsed.Has("force"), image, path, outputs, out, reporter);
}

const char* const GetHelp =
    "Usage: trovik-cli get IMAGE [NAME|GLOB...] [-d DIR] [--raw] [--force]\n"
    "Copies files out of the volume, all of them when no NAME or GLOB is given (* and ? match\n"
    "ignoring letter case). TEXT files become NAME.txt, decoded to lines; --raw keeps their bytes\n"
    "and name. Other files keep their bytes. Each file is dated with its p-System date; names are\n"
    "made safe for the host. An existing file is kept unless --force is given. A NAME or GLOB also\n"
    "finds entries past the file count. On a damaged volume every file with blocks inside the volume\n"
    "is given, with a warning per problem (exit 3).\n"
    "  -d, --dir DIR   the folder to write into (default: the current folder)\n"
    "      --raw       TEXT files as their bytes\n"
    "      --force     replace existing files\n";

}  // namespace

// Everything that concerns the whole run is checked before the first image is loaded, so a usage
// mistake writes nothing.
int RunConvert(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "convert");
  ParsedArguments parsed;
  // The last field is true for an option that takes a value; 0 stands for no short letter.
  const std::vector<OptionRule> rules = {
      {"output", 'o', true}, {"dir", 'd', true}, {"to", 0, true}, {"from", 0, true}, {"force", 0, false}};
  // A value here means the run ends now with that exit code.
  if (auto end = ParseOrHelp(arguments, rules, ConvertHelp, parsed, out, reporter)) return *end;
  const std::string to = parsed.Value("to", "block");
  const std::string from = parsed.Value("from", "auto");
  if (parsed.operands.empty()) return reporter.Fail(UsageOrIoError, "usage", "no IMAGE given");
  if (!OrderWord(to)) return reporter.Fail(UsageOrIoError, "usage", "--to takes block or dos, not '" + to + "'");
  if (from != "auto" && !OrderWord(from)) {
    return reporter.Fail(UsageOrIoError, "usage", "--from takes auto, dos or block, not '" + from + "'");
  }
  // The defaults count too: --from block alone is refused, because --to is block unless given. The
  // default auto never equals an order.
  if (from == to) return reporter.Fail(UsageOrIoError, "usage", "--from and --to name the same order");
  if (parsed.Has("output") && parsed.Has("dir"))
    return reporter.Fail(UsageOrIoError, "usage", "give -o or -d, not both");
  // Without this, every image of the batch would be sent to the same output name.
  if (parsed.Has("output") && parsed.operands.size() > 1) {
    return reporter.Fail(UsageOrIoError, "usage", "-o names one output; use -d DIR for several images");
  }
  if (parsed.Has("dir") && !host::IsFolder(parsed.Value("dir", ""))) {
    return reporter.Fail(UsageOrIoError, parsed.Value("dir", ""), "no such folder");
  }
  int worst = Done;
  // Made outside the loop, so that the outputs of all images are noted in one place.
  RunOutputs outputs;
  for (const std::string& path : parsed.operands) {
    worst = std::max(worst, ConvertOne(path, *OrderWord(to), from, parsed, outputs, out, reporter));
  }
  return worst;
}

// Picks entries first and writes them afterwards, in the order of `entries` and not of the
// patterns.
int RunGet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "get");
  ParsedArguments parsed;
  const std::vector<OptionRule> rules = {{"dir", 'd', true}, {"raw", 0, false}, {"force", 0, false}};
  if (auto end = ParseOrHelp(arguments, rules, GetHelp, parsed, out, reporter)) return *end;
  if (parsed.operands.empty()) return reporter.Fail(UsageOrIoError, "usage", "no IMAGE given");
  const std::string folder = parsed.Value("dir", "");
  if (parsed.Has("dir") && !host::IsFolder(folder)) return reporter.Fail(UsageOrIoError, folder, "no such folder");
  LoadedImage image;
  // Only a load that ends in Done goes on, as the directory is used right below; convert is less
  // strict because it needs just the bytes.
  if (const int code = LoadImage(parsed.operands[0], reporter, image, true, volume::Strictness::VolumeEntry);
      code != Done)
    return code;
  // Entries past the file count are got when a name or pattern asks for them, never with "all".
  std::vector<volume::DirectoryEntry> entries = image.directory->entries;
  // The first operand is the image, which the check for empty operands has made sure of; the rest
  // are names or patterns.
  const std::vector<std::string> patterns(parsed.operands.begin() + 1, parsed.operands.end());
  if (!patterns.empty()) {
    entries.insert(entries.end(), image.directory->pastCount.begin(), image.directory->pastCount.end());
  }

  int worst = Done;
  RunOutputs outputs;
  // Holds slots, so a file that several patterns match is still written once.
  std::set<int> chosen;
  for (const std::string& pattern : patterns) {
    bool matched = false;
    for (const volume::DirectoryEntry& entry : entries) {
      if (MatchesPattern(pattern, entry.name)) {
        chosen.insert(entry.slot);
        matched = true;
      }
    }
    // A pattern without a match raises the exit code, but the files the other patterns found are
    // still written.
    if (!matched) worst = std::max(worst, reporter.Fail(UsageOrIoError, image.path, "no file matches " + pattern));
  }
  for (const volume::DirectoryEntry& entry : entries) {
    // With no pattern `chosen` is empty and must not be asked, or nothing would be copied.
    if (!patterns.empty() && chosen.count(entry.slot) == 0) continue;
    const std::optional<volume::ByteSpan> salvaged = SalvageFile(image, entry, reporter);
    // A file that cannot be given is passed over without touching `worst` here; damage enters the
    // exit code through TellDamage at the end.
    if (!salvaged) continue;
    const volume::ByteSpan bytes = *salvaged;
    const bool decode = entry.kind == volume::TextKind && !parsed.Has("raw");
    // Only the volume's name is made fit for the host, not the user's folder. Without -d the
    // folder is empty and JoinPath returns the bare name, which lies in the current folder.
    const std::string target = host::JoinPath(folder, SafeHostName(entry.name) + (decode ? ".txt" : ""));
    int code = Done;
    if (decode) {
      const volume::DecodedText decoded = volume::DecodeText(bytes);
      // The span only points into decoded.text, so `decoded` has to live until WriteOutput
      // returns.
      const volume::ByteSpan text(reinterpret_cast<const std::uint8_t*>(decoded.text.data()), decoded.text.size());
      code = WriteOutput(target, text, parsed.Has("force"), image, entry.name, outputs, out, reporter);
      // Odd bytes are only a notice and leave the exit code at Done.
      if (code == Done) {
        // Bytes that are not plain text are told with the file they went to.
        if (!decoded.oddities.empty()) {
          reporter.Err() << "trovik-cli get: " << Printable(target) << ": " << decoded.oddities.size() << " bytes of "
                         << Printable(entry.name) << " that are not plain text\n";
        }
      }
    } else {
      code = WriteOutput(target, bytes, parsed.Has("force"), image, entry.name, outputs, out, reporter);
    }
    // The date is set after the write, which would otherwise put the present time back. An entry
    // without a valid date keeps the time of writing, and after a failed write no file is dated.
    if (code == Done && entry.date.state == volume::DateState::Valid) {
      std::string error;
      if (!host::SetModificationDay(target, entry.date.year, entry.date.month, entry.date.day, error)) {
        // The copied file stays where it is; only the exit code tells that its date is wrong.
        code = reporter.Fail(UsageOrIoError, target, "cannot set its date: " + error);
      }
    }
    worst = std::max(worst, code);
  }
  // Runs after the loop, so damage to the volume raises the exit code even when every file was
  // written.
  return std::max(worst, TellDamage(image, reporter));
}

}  // namespace cli
