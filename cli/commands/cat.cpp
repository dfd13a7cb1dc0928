// cat: one file of the volume to standard output, a TEXT file decoded to lines.
#include <algorithm>
#include <cstdio>

#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "format/text_file.h"
#include "volume/counted.h"

namespace cli {

namespace {

// Bytes that are not plain text (kept in the text, or a stray DLE read as blanks or dropped) are
// told once, with the first of them, so that nothing passes silently.
void ReportOddities(const volume::DecodedText& decoded, const std::string& name, Reporter& reporter) {
  if (decoded.oddities.empty()) return;
  char first[64];
  std::snprintf(first, sizeof first, "first 0x%02X at offset %zu", decoded.oddities[0].byte,
                decoded.oddities[0].offset);
  reporter.Fail(Done, name,
                volume::Counted(decoded.oddities.size(), "byte") +
                    (decoded.oddities.size() == 1 ? " that is" : " that are") + " not plain text (" + first + ")");
}

int RunCat(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const ParsedArguments& parsed = run.arguments;
  LoadedImage image;
  if (const int code = LoadVolume(parsed.operands[0], reporter, image); code != Done) return code;
  const volume::DirectoryEntry* entry = FindAnyEntry(*image.directory, parsed.operands[1]);
  if (entry == nullptr) {
    reporter.Fail(UsageOrIoError, parsed.operands[0], "no file " + parsed.operands[1] + " on the volume");
    return std::max<int>(UsageOrIoError, TellDamage(image, reporter));
  }
  const std::optional<volume::ByteSpan> bytes = SalvageFile(image, *entry, reporter);
  if (bytes && entry->kind == volume::TextKind) {
    const volume::DecodedText decoded = volume::DecodeText(*bytes);
    out << decoded.text;
    ReportOddities(decoded, entry->name, reporter);
  } else if (bytes) {
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  return TellDamage(image, reporter);
}

}  // namespace

Command CatCommand() {
  return {
      .name = "cat",
      .summary = "a TEXT file decoded to standard output; other kinds raw",
      .operands = {{"IMAGE"}, {"FILE", Arity::One, OperandKind::VolumeFile}},
      .operandsError = "give IMAGE and FILE",
      .description =
          "Writes a file of the volume to standard output: a TEXT file decoded to lines (indentation\n"
          "expanded, CR written as LF, padding dropped), any other kind as its bytes. FILE matches\n"
          "ignoring letter case when no name matches exactly, or names an entry past the file count. On a\n"
          "damaged volume the file's blocks inside the volume are given, with a warning per problem (exit 3).\n",
      .run = RunCat,
  };
}

}  // namespace cli
