// put: host files onto the volume, text stored as the p-System Editor writes it.
#include <algorithm>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "cli/standard_streams.h"
#include "format/kinds.h"
#include "format/names.h"
#include "platform/files/utf8.h"
#include "volume/change.h"

namespace cli {

namespace {

// Text as a host keeps it: well-formed UTF-8 (plain ASCII among it) with line ends, and no control
// character but tab and form feed.
bool IsHostText(const volume::Bytes& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool lineEnd = false;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    if (!platform::utf8::DecodeNext(text, at, code)) return false;
    lineEnd = lineEnd || code == '\n' || code == '\r';
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (control && code != '\n' && code != '\r' && code != '\t' && code != '\f') return false;
  }
  return lineEnd;
}

// The Editor opens only names ending in .TEXT: a host's .TXT becomes .TEXT, any other name gets
// it, in place of the host's own suffix where the name would grow past 15 characters.
std::string TextFileName(const std::string& name) {
  const auto endsWith = [&](const std::string& suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith(".TEXT")) return name;
  const std::size_t dot = name.find_last_of('.');
  const std::string stem = dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
  if (endsWith(".TXT") ||
      (name.size() + 5 > static_cast<std::size_t>(volume::MaxFileNameLength) && stem.size() < name.size())) {
    return stem + ".TEXT";
  }
  return name + ".TEXT";
}

int RunPut(CommandRun& run) {
  Reporter& reporter = run.reporter;
  const ParsedArguments& parsed = run.arguments;
  if (parsed.Has("name") && parsed.operands.size() != 2) {
    return reporter.Fail(UsageOrIoError, "usage", "--name needs exactly one FILE");
  }
  if (!parsed.Has("name") && std::any_of(parsed.operands.begin() + 1, parsed.operands.end(), IsStandardStream)) {
    return reporter.Fail(UsageOrIoError, "usage", "a FILE read from standard input (-) needs --name");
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
          if (!ReadFileOperand(hostPath, host, error)) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, error));
            continue;
          }
          volume::NewFile file;
          file.name = volume::VolumeFileName(parsed.Value("name", volume::NameForHostFile(host::LastPart(hostPath))));
          file.kind = forcedKind >= 0 ? forcedKind : volume::KindFromSuffix(file.name);
          if (file.kind < 0) file.kind = IsHostText(host) ? volume::TextKind : volume::DataKind;
          if (file.kind == volume::TextKind) file.name = TextFileName(file.name);
          if (std::string why = volume::FileNameProblem(file.name); !why.empty()) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, why + "; not put (--name gives another)"));
            continue;
          }
          file.date = date;
          // Text must come back as the lines it came from, or it does not go on.
          if (std::string why = volume::StoredContents(file.kind, std::move(host), file.contents); !why.empty()) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, why + "; not put"));
            continue;
          }
          const volume::EditOutcome outcome = volume::PutFile(volume, file, placement, force);
          if (!outcome.Ok()) {
            worst = std::max(worst, reporter.Fail(ExitFor(outcome.failure), hostPath, outcome.message));
            continue;
          }
          KeepNotices(reporter, run.arguments.operands[0], outcome);
          volume::ExpectPut(expected, file.name, {file.kind, file.date, file.contents});
          out << Printable(hostPath) << " -> " << Printable(DescribeFile(volume, file.name)) << "\n";
        }
        return worst;
      });
}

}  // namespace

Command PutCommand() {
  return {
      .name = "put",
      .aliases = {"import", "add"},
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
          "(.TEXT, .CODE, .DATA), else from the content (ASCII or UTF-8 lines are text, anything else\n"
          "data). A text file's name ends in .TEXT, as the Editor wants: NOTES.TXT goes on as NOTES.TEXT\n"
          "and README as README.TEXT; the line put prints gives the name taken. A FILE of - is read\n"
          "from standard input, named by --name. Every kind but text (code, data, info, graf, foto,\n"
          "untyped) keeps the host file's bytes; text is stored as the p-System Editor writes it:\n"
          "1,024-byte pages no line crosses, leading spaces\n"
          "coded, each line ended by CR. The name is the host file's (a get's NAME.TEXT.txt goes back as\n"
          "NAME.TEXT) or --name, upper-cased: 1 to 15 characters, none of $ = ? , [ ] : # or spaces.\n"
          "The file goes into the first gap that holds it (the largest with --best-fit) and is dated\n"
          "today or --date. A file that cannot go on is reported and the others are put; the image is\n"
          "replaced once, after the changed volume has been checked and read back.\n",
      .run = RunPut,
  };
}

}  // namespace cli
