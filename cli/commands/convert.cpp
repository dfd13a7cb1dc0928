// convert: whole 140 KB images between DOS 3.3 sector order and block order, refusing an image
// already in the order asked for.
#include <algorithm>

#include "cli/commands/command_list.h"
#include "cli/standard_streams.h"
#include "cli/tally.h"

namespace cli {

namespace {

// Rewrites floppy images from one sector order to the other, each into an output of its own.
// RunConvert rejects option combinations that make no sense before any image is read, then hands
// each operand to ConvertOne, which settles the source order, rearranges the data and picks the
// output name. One read buffer is lent from image to image, and one record of outputs is shared by
// the whole run. A failure on one image does not stop the others; the worst code is returned.
std::optional<volume::SectorOrder> OrderWord(const std::string& word) {
  if (word == "dos") return volume::SectorOrder::Dos;
  if (word == "block") return volume::SectorOrder::Block;
  return std::nullopt;
}

// Only the last extension goes: "a.b.dsk" becomes "a.b.vol". A leading dot does not start an
// extension, so ".disk" becomes ".disk.vol". Pass a bare file name, since a dot in a folder name
// would be taken for one.
std::string ReplaceExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.find_last_of('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + extension;
}

// Lends the run's read buffer to one image and takes it back, so that the next image of the same
// size is read into it without the buffer being filled with zeros first.
class LentBuffer {
 public:
  // Both references must outlive this object. The buffer's storage is moved, not copied, so the
  // run's buffer is not to be used until the destructor hands it back.
  LentBuffer(volume::Bytes& buffer, LoadedImage& image) : buffer_(buffer), image_(image) {
    image_.file = std::move(buffer_);
  }
  ~LentBuffer() { buffer_ = std::move(image_.file); }
  LentBuffer(const LentBuffer&) = delete;
  LentBuffer& operator=(const LentBuffer&) = delete;

 private:
  volume::Bytes& buffer_;
  LoadedImage& image_;
};

int ConvertOne(const std::string& path, volume::SectorOrder target, const std::string& from,
               const ParsedArguments& parsed, RunOutputs& outputs, std::ostream& out, Reporter& reporter,
               host::ReplaceSteps& steps, volume::Bytes& readBuffer, std::string& refusal) {
  LoadedImage image;
  // Declared after image so that it is destroyed first, on every return path: the buffer is taken
  // back while image.file still exists.
  const LentBuffer lent(readBuffer, image);
  const int loaded = LoadImage(path, reporter, image, false);
  // A failure that left bytes in image.file goes on, because an image whose order was not found
  // can still be converted with --from dos or --from block.
  if (loaded != Done && image.file.empty()) return loaded;  // unreadable or no image: already told
  const volume::ByteSpan disk = volume::DiskData(image.file, image.layout);
  volume::SectorOrder source = volume::SectorOrder::Block;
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
    // Refused because rearranging an image already in the target order would scramble it. The
    // short text in refusal is for the tally, the longer message for the user.
    if (source == target) {
      refusal = "already in " + volume::OrderName(target);
      return reporter.Fail(
          Refused, path,
          "already in " + volume::OrderName(target) + " (" + image.verdict.evidence + "); nothing written");
    }
  } else {
    // Safe to dereference: the option admits only auto, dos and block, and auto was handled above.
    // RunConvert has refused equal orders, so source differs from target here as well.
    source = *OrderWord(from);
  }
  if (disk.size() != volume::FloppyBytes) {
    return reporter.Fail(
        UsageOrIoError, path,
        "only a 140 KB image has a DOS order; this one holds " + std::to_string(disk.size()) + " bytes");
  }
  // Loading the image put it in block order already when its order was found as `source`.
  const bool loadedInOrder = !image.volume.empty() && (image.verdict.finding == volume::OrderFinding::Dos
                                                           ? source == volume::SectorOrder::Dos
                                                           : source == volume::SectorOrder::Block);
  // Going to DOS order needs no source argument: source equal to target was ruled out on both
  // paths, so disk is in block order here.
  const volume::Bytes converted = target == volume::SectorOrder::Block
                                      ? (loadedInOrder ? std::move(image.volume) : volume::ToBlockOrder(disk, source))
                                      : volume::ToDosOrder(disk);
  std::string output = parsed.Value("output", "");
  if (output.empty()) {
    // For example, work/a.dsk converted to block order becomes a.vol in the folder work, or in DIR
    // when --dir is given.
    const std::string name =
        ReplaceExtension(host::LastPart(path), target == volume::SectorOrder::Block ? ".vol" : ".dsk");
    output = host::JoinPath(parsed.Has("dir") ? parsed.Value("dir", "") : host::FolderOf(path), name);
  }
  if (IsStandardStream(output)) {
    WriteStandardOutput(converted, out);
    return Done;
  }
  const int written = WriteOutput(output, converted, parsed.Has("force"), image, path, outputs, out, reporter, steps);
  // Names the reason for the tally; other failures leave refusal empty.
  if (written == Refused) refusal = "output in the way";
  return written;
}

int RunConvert(CommandRun& run) {
  Reporter& reporter = run.reporter;
  const ParsedArguments& parsed = run.arguments;
  const std::string to = parsed.Value("to");
  const std::string from = parsed.Value("from");
  // The default auto equals neither target, so only an explicit --from can fail here.
  if (from == to) return reporter.Fail(UsageOrIoError, "usage", "--from and --to name the same order");
  if (parsed.Has("output") && parsed.Has("dir"))
    return reporter.Fail(UsageOrIoError, "usage", "give -o or -d, not both");
  if (parsed.Has("output") && parsed.operands.size() > 1) {
    return reporter.Fail(UsageOrIoError, "usage", "-o names one output; use -d DIR for several images");
  }
  if (parsed.Has("dir") && !host::IsFolder(parsed.Value("dir", ""))) {
    return reporter.Fail(UsageOrIoError, parsed.Value("dir", ""), "no such folder");
  }
  // Standard input has no name or folder to derive an output from, so -d does not help either.
  if (!parsed.Has("output") && std::any_of(parsed.operands.begin(), parsed.operands.end(), IsStandardStream)) {
    return reporter.Fail(UsageOrIoError, "usage", "an image read from standard input (-) needs -o OUT");
  }
  // -q keeps the "FROM -> TO" lines back; errors and the tally still come.
  std::ostream quiet(nullptr);
  // With -o - the converted volume itself goes through this stream, so -q must not silence it.
  std::ostream& lines = parsed.Has("quiet") && !IsStandardStream(parsed.Value("output", "")) ? quiet : run.out;
  int worst = Done;
  RunOutputs outputs;
  Tally tally("converted", "refused");
  // Outlives each ConvertOne call, which borrows its storage and gives it back for the next image.
  volume::Bytes readBuffer;
  for (const std::string& path : parsed.operands) {
    std::string refusal;
    const int code =
        ConvertOne(path, *OrderWord(to), from, parsed, outputs, lines, reporter, run.steps, readBuffer, refusal);
    tally.Count(code, refusal);
    worst = std::max(worst, code);
  }
  tally.Tell(reporter, parsed.operands.size());
  return worst;
}

}  // namespace

// The fixed values of --to and --from are relied on: RunConvert and ConvertOne dereference
// OrderWord without a check, so a value added here must be handled there too.
Command ConvertCommand() {
  return {
      .name = "convert",
      .summary = "between DOS order and block order; an image already in the target order is refused",
      .operands = {{"IMAGE", Arity::OneOrMore}},
      .operandsError = "no IMAGE given",
      .options =
          {
              {.longName = "output",
               .shortName = 'o',
               .valueName = "OUT",
               .description = "the output file (one IMAGE only)",
               .hostName = HostName::File},
              {.longName = "dir",
               .shortName = 'd',
               .valueName = "DIR",
               .description = "the folder for the outputs",
               .hostName = HostName::Folder},
              {.longName = "to",
               .valueName = "ORDER",
               .description = "the order to write",
               .values = {"block", "dos"},
               .onlyTheseValues = true,
               .defaultValue = "block"},
              {.longName = "from",
               .valueName = "ORDER",
               .description = "the order of the input",
               .values = {"auto", "dos", "block"},
               .onlyTheseValues = true,
               .defaultValue = "auto"},
              {.longName = "force", .description = "replace existing outputs"},
              {.longName = "quiet", .shortName = 'q', .description = "no line per output: only errors and the tally"},
          },
      .description =
          "Converts 140 KB images between DOS 3.3 sector order and block order (default: to block order).\n"
          "With --from auto (the default) the order is read from where the p-System directory lies, and\n"
          "an image already in the target order is refused; --from dos or --from block converts as told.\n"
          "Each output is named after its input with .vol (block order) or .dsk (DOS order), beside the\n"
          "input or in DIR; -o names the output of a single image. An existing output is kept unless\n"
          "--force is given; an output that is the input is always refused. Outputs are written to a\n"
          "temporary file, flushed to disk and renamed; the input is only read. An IMAGE of - is read from\n"
          "standard input (with -o), and -o - writes the volume to standard output. With several images a\n"
          "tally ends the run on standard error: converted, refused (and why), failed.\n",
      .run = RunConvert,
  };
}

}  // namespace cli
