// cp: files copied from one volume onto another exactly as they are stored: name, kind, date and
// every byte, a TEXT file's pages and a CODE file's segments untouched.
#include <algorithm>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "volume/change.h"
#include "volume/copy.h"

namespace cli {

namespace {

int RunCp(CommandRun& run) {
  Reporter& reporter = run.reporter;
  const ParsedArguments& parsed = run.arguments;
  const std::string& fromPath = parsed.operands[0];
  LoadedImage from;
  if (const int code = LoadVolume(fromPath, reporter, from); code != Done) return code;
  // A file of a damaged directory may not read back as it was stored: get salvages what it can.
  if (volume::Damaged(from.problems)) {
    return reporter.Fail(ProblemsFound, fromPath,
                         "the directory has " + ProblemCount(from.problems) +
                             "; nothing copied (trovik-cli check lists them, get takes what can be read)");
  }
  int worst = Done;
  const std::vector<std::string> patterns(parsed.operands.begin() + 2, parsed.operands.end());
  std::vector<std::string> names;
  const bool force = parsed.Has("force");
  // Bad blocks are the FROM disk's own: marked on TO they would mark sound blocks there.
  if (patterns.empty()) {
    for (const volume::DirectoryEntry& entry : from.directory->entries) {
      if (entry.kind != volume::BadKind) names.push_back(entry.name);
    }
  } else {
    names = MatchingNames(from.volume, patterns, reporter, fromPath, worst, force);
  }
  if (names.empty()) return worst;
  const volume::StoredFiles stored = volume::ReadStoredFiles(from.volume);
  const auto placement = parsed.Has("best-fit") ? volume::Placement::BestFit : volume::Placement::FirstFit;
  // ChangeImage changes the image its run names first: here the destination.
  ParsedArguments toFirst = parsed;
  std::swap(toFirst.operands[0], toFirst.operands[1]);
  CommandRun toRun{toFirst, run.out, reporter, run.steps};
  const int changed = ChangeImage(toRun, [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter,
                                             std::ostream& out) {
    int worstPut = Done;
    for (const std::string& name : names) {
      const volume::StoredFile& file = stored.at(name);
      const volume::EditOutcome outcome = volume::CopyFile(name, file, volume, placement, force);
      if (!outcome.Ok()) {
        worstPut = std::max(worstPut, reporter.Fail(ExitFor(outcome.failure), toFirst.operands[0], outcome.message));
        continue;
      }
      KeepNotices(reporter, toFirst.operands[0], outcome);
      volume::ExpectPut(expected, name, file);
      out << Printable(name) << " -> " << Printable(DescribeFile(volume, name)) << "\n";
    }
    return worstPut;
  });
  return std::max(worst, changed);
}

}  // namespace

Command CpCommand() {
  return {
      .name = "cp",
      .summary = "files of one volume onto another, keeping name, kind, date and every byte",
      .operands = {{"FROM"}, {"TO"}, {"NAME|GLOB", Arity::Any, OperandKind::VolumeFile}},
      .operandsError = "give FROM, TO and any NAME or GLOB",
      .options =
          {
              {.longName = "best-fit", .description = "the largest gap instead of the first that fits"},
              ForceOption("replace files of the same name; "),
          },
      .description =
          "Copies files of the volume in FROM onto the volume in TO, all of them when no NAME or GLOB is\n"
          "given (* and ? match ignoring letter case). Each keeps its name, its kind word, its date and\n"
          "every byte as stored, up to the bytes in its last block: a TEXT file is not re-encoded, a CODE\n"
          "file stays CODE. The images may be in either sector order. A file already on TO is kept\n"
          "unless --force is given, and a bad-block file on TO is never replaced; FROM's bad-block files\n"
          "are copied only when named with --force. A FROM whose directory fails the check is refused.\n"
          "TO is replaced once, after the changed volume has been checked and read back.\n",
      .run = RunCp,
  };
}

}  // namespace cli
