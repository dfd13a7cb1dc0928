// put: host files onto the volume, text stored as the p-System Editor writes it.
#include <algorithm>
#include <optional>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "cli/standard_streams.h"
#include "format/kinds.h"
#include "volume/change.h"

namespace cli {

namespace {

// Puts each host file into a copy of the volume and lets one file's failure pass without stopping
// the rest. RunPut settles everything that holds for all files first (option clashes, kind, date,
// placement), then hands ChangeImage a lambda that reads, puts and reports file by file. The
// lambda changes the volume and the expected contents together through PutHostFile, and returns
// the highest exit code met. PutCommand is the table entry that ties the words, operands and
// options to RunPut.
int RunPut(CommandRun& run) {
  Reporter& reporter = run.reporter;
  const ParsedArguments& parsed = run.arguments;
  // operands[0] is IMAGE, so a size of 2 means exactly one FILE; two files under one --name would
  // claim the same name on the volume.
  if (parsed.Has("name") && parsed.operands.size() != 2) {
    return reporter.Fail(UsageOrIoError, "usage", "--name needs exactly one FILE");
  }
  // Standard input has no file name to derive a volume name from. begin() + 1 skips IMAGE and
  // relies on the table's demand for IMAGE and at least one FILE.
  if (!parsed.Has("name") && std::any_of(parsed.operands.begin() + 1, parsed.operands.end(), IsStandardStream)) {
    return reporter.Fail(UsageOrIoError, "usage", "a FILE read from standard input (-) needs --name");
  }
  // The table lets only the words of kinds through.
  const int forcedKind = parsed.Has("as") ? volume::KindFromWord(parsed.Value("as")) : -1;
  // DateWord reports its own failure, so its code is passed on before the image is touched.
  std::uint16_t date = 0;
  if (const int code = DateWord(parsed, reporter, date); code != Done) return code;
  const bool force = parsed.Has("force");
  const auto placement = parsed.Has("best-fit") ? volume::Placement::BestFit : volume::Placement::FirstFit;
  const std::vector<std::string> files(parsed.operands.begin() + 1, parsed.operands.end());
  return ChangeImage(
      run, [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
        int worst = Done;
        for (const std::string& hostPath : files) {
          // The local host hides nothing below: a name before :: is looked up among namespaces and
          // types only, so host::LastPart still means the namespace.
          volume::Bytes host;
          std::string error;
          if (!ReadFileOperand(hostPath, host, error)) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, error));
            continue;
          }
          // A kind of -1 means no --as, and nullopt means no --name; PutHostFile then settles them
          // itself. host is moved from here, so it must not be read after this call.
          const volume::HostFilePut put =
              volume::PutHostFile(volume, expected,
                                  {.lastPart = host::LastPart(hostPath),
                                   .bytes = std::move(host),
                                   .kind = forcedKind,
                                   .name = parsed.Has("name") ? std::optional(parsed.Value("name")) : std::nullopt},
                                  date, placement, force);
          if (!put.outcome.Ok()) {
            // The step that failed picks the message: a bad name gets the hint about --name, while
            // only a failure of the volume itself has its exit code chosen by ExitFor.
            switch (put.step) {
              case volume::HostFileStep::Name:
                worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath,
                                                      put.outcome.message + "; not put (--name gives another)"));
                break;
              // Text must come back as the lines it came from, or it does not go on.
              case volume::HostFileStep::Contents:
                worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, put.outcome.message + "; not put"));
                break;
              case volume::HostFileStep::Volume:
                worst = std::max(worst, reporter.Fail(ExitFor(put.outcome.failure), hostPath, put.outcome.message));
                break;
            }
            continue;
          }
          KeepNotices(reporter, run.arguments.operands[0], put.outcome);
          // The name comes from put.file, not from hostPath, since the volume name may differ:
          // NOTES.TXT is shown as NOTES.TEXT.
          out << Printable(hostPath) << " -> " << Printable(DescribeFile(volume, put.file.name)) << "\n";
        }
        return worst;
      });
}

}  // namespace

// Arity::OneOrMore is what lets RunPut index the operands without counting them.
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
          "NAME.TEXT) or --name, upper-cased: 1 to 15 characters, none of $ = ? , [ ] : # * or spaces.\n"
          "The file goes into the first gap that holds it (the largest with --best-fit) and is dated\n"
          "today or --date. A file that cannot go on is reported and the others are put; the image is\n"
          "replaced once, after the changed volume has been checked and read back.\n",
      .run = RunPut,
  };
}

}  // namespace cli
