// rename: one file of the volume renamed.
#include <algorithm>
#include <map>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "format/names.h"

namespace cli {

namespace {

// Renames one file in a copy of the volume and keeps the expected contents in step with it.
// RunRename checks NEW before ChangeImage is called, so a bad name never reaches the volume; the
// lambda then resolves OLD to a single file. The map renamed is filled inside the lambda and read
// by ChangeImage through the pointer passed last.
int RunRename(CommandRun& run) {
  Reporter& reporter = run.reporter;
  const ParsedArguments& parsed = run.arguments;
  const std::string& path = parsed.operands[0];
  const std::string newName = volume::VolumeFileName(parsed.operands[2]);
  if (std::string why = volume::FileNameProblem(newName); !why.empty()) {
    return reporter.Fail(UsageOrIoError, parsed.operands[2], why);
  }
  std::map<std::string, std::string> renamed;
  return ChangeImage(
      run,
      [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
        int worst = Done;
        // The last argument is fixed to true, where rm and set pass --force, so finding OLD does
        // not depend on that option.
        const std::vector<std::string> names = MatchingNames(volume, {parsed.operands[1]}, reporter, path, worst, true);
        if (names.size() > 1) {
          return reporter.Fail(
              UsageOrIoError, path,
              parsed.operands[1] + " matches " + std::to_string(names.size()) + " files; rename takes one");
        }
        // MatchingNames has already reported the reason and raised worst.
        if (names.empty()) return worst;
        const volume::EditOutcome outcome = volume::RenameFile(volume, names[0], newName);
        if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
        KeepNotices(reporter, path, outcome);
        // Copied by value, because erase destroys the entry that at() refers to.
        const volume::StoredFile file = expected.at(names[0]);
        expected.erase(names[0]);
        expected[newName] = file;
        renamed[names[0]] = newName;
        out << Printable(names[0]) << " -> " << Printable(newName) << "\n";
        return worst;
      },
      &renamed);
}

}  // namespace

// Each operand has Arity::One or the default, so RunRename can read operands[0] to operands[2]
// directly.
Command RenameCommand() {
  return {
      .name = "rename",
      .aliases = {"mv"},
      .summary = "one file renamed",
      .operands = {{"IMAGE"}, {"OLD", Arity::One, OperandKind::VolumeFile}, {"NEW", Arity::One, OperandKind::Word}},
      .operandsError = "give IMAGE, OLD and NEW",
      .options = {ForceOption()},
      .description =
          "Renames one file (OLD may be a pattern that matches exactly one). NEW is upper-cased and\n"
          "checked as put checks names; an existing NEW is refused.\n",
      .run = RunRename,
  };
}

}  // namespace cli
