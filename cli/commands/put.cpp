// put: host files onto the volume, text stored as the p-System Editor writes it.
#include <algorithm>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "format/kinds.h"
#include "format/names.h"
#include "format/text_file.h"

namespace cli {

namespace {

// The name a host file goes onto the volume with: a file that get wrote as NAME.TEXT.txt goes
// back as NAME.TEXT.
std::string NameForHostFile(const std::string& hostPath) {
  std::string name = host::LastPart(hostPath);
  const std::string upper = volume::VolumeFileName(name);
  if (upper.size() > 9 && upper.compare(upper.size() - 9, 9, ".TEXT.TXT") == 0) name.resize(name.size() - 4);
  return name;
}

int RunPut(CommandRun& run) {
  Reporter& reporter = run.reporter;
  const ParsedArguments& parsed = run.arguments;
  if (parsed.Has("name") && parsed.operands.size() != 2) {
    return reporter.Fail(UsageOrIoError, "usage", "--name needs exactly one FILE");
  }
  // The table lets only the words of kinds through.
  const int forcedKind = parsed.Has("as") ? volume::KindFromWord(parsed.Value("as")) : -1;
  std::uint16_t date = 0;
  if (const int code = DateWord(parsed, reporter, date); code != Done) return code;
  const bool force = parsed.Has("force");
  const auto placement = parsed.Has("best-fit") ? volume::Placement::BestFit : volume::Placement::FirstFit;
  const std::vector<std::string> files(parsed.operands.begin() + 1, parsed.operands.end());
  return ChangeImage(
      run, [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
        int worst = Done;
        for (const std::string& hostPath : files) {
          volume::Bytes host;
          std::string error;
          if (!host::ReadWholeFile(hostPath, host, error)) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, error));
            continue;
          }
          volume::NewFile file;
          file.name = volume::VolumeFileName(parsed.Value("name", NameForHostFile(hostPath)));
          if (std::string why = volume::FileNameProblem(file.name); !why.empty()) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, why + "; not put (--name gives another)"));
            continue;
          }
          file.kind = forcedKind >= 0 ? forcedKind : volume::KindFromSuffix(file.name);
          if (file.kind < 0) file.kind = volume::LooksLikeText(host) ? volume::TextKind : volume::DataKind;
          file.date = date;
          if (file.kind == volume::TextKind) {
            volume::EncodedText text = volume::EncodeText(host);
            if (!text.error.empty()) {
              worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, text.error + "; not put"));
              continue;
            }
            // The text must come back as the lines it came from, or it does not go on.
            if (volume::DecodeText(text.bytes).text != volume::NormalizedText(host)) {
              worst = std::max(
                  worst, reporter.Fail(UsageOrIoError, hostPath, "the text does not read back as given; not put"));
              continue;
            }
            file.contents = std::move(text.bytes);
          } else {
            file.contents = std::move(host);
          }
          const volume::EditOutcome outcome = volume::PutFile(volume, file, placement, force);
          if (!outcome.Ok()) {
            worst = std::max(worst, reporter.Fail(ExitFor(outcome.failure), hostPath, outcome.message));
            continue;
          }
          ExpectPut(expected, file.name, {file.kind, file.date, file.contents});
          out << Printable(hostPath) << " -> " << Printable(DescribeFile(volume, file.name)) << "\n";
        }
        return worst;
      });
}

}  // namespace

Command PutCommand() {
  return {
      .name = "put",
      .summary = "host files onto the volume; the kind from --as, the name's suffix or the content",
      .operands = {{"IMAGE"}, {"FILE", Arity::OneOrMore, OperandKind::HostFile}},
      .operandsError = "give IMAGE and at least one FILE",
      .options =
          {
              KindOption("as", "the kind"),
              {.longName = "name", .valueName = "NAME", .description = "the name on the volume (one FILE only)"},
              DateOption("1940-01-01 to 2039-12-31"),
              {.longName = "best-fit", .description = "the largest gap instead of the first that fits"},
              ForceOption("replace files of the same name; "),
          },
      .description =
          "Copies host files onto the volume. The kind comes from --as, else from the name's suffix\n"
          "(.TEXT, .CODE, .DATA), else from the content (plain text is text, anything else data). Every\n"
          "kind but text (code, data, info, graf, foto, untyped) keeps the host file's bytes; text is\n"
          "stored as the p-System Editor writes it: 1,024-byte pages no line crosses, leading spaces\n"
          "coded, each line ended by CR. The name is the host file's (a get's NAME.TEXT.txt goes back as\n"
          "NAME.TEXT) or --name, upper-cased: 1 to 15 characters, none of $ = ? , [ ] : # or spaces.\n"
          "The file goes into the first gap that holds it (the largest with --best-fit) and is dated\n"
          "today or --date. A file that cannot go on is reported and the others are put; the image is\n"
          "replaced once, after the changed volume has been checked and read back.\n",
      .run = RunPut,
  };
}

}  // namespace cli
