// rm: files removed from the volume, their blocks made free space.
#include <algorithm>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"

namespace cli {

namespace {

// Removes every file the patterns match from a copy of the volume, and goes on to the next when
// one fails. The lambda given to ChangeImage erases each removed file from expected too, so both
// tell the same story when the change is checked.
int RunRm(CommandRun& run) {
  const ParsedArguments& parsed = run.arguments;
  const std::string& path = parsed.operands[0];
  const std::vector<std::string> patterns(parsed.operands.begin() + 1, parsed.operands.end());
  return ChangeImage(
      run, [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
        int worst = Done;
        // The list is complete before the first removal, so removing entries cannot disturb the
        // matching.
        for (const std::string& name : MatchingNames(volume, patterns, reporter, path, worst, parsed.Has("force"))) {
          const volume::EditOutcome outcome = volume::RemoveFile(volume, name);
          if (!outcome.Ok()) {
            worst = std::max(worst, reporter.Fail(ExitFor(outcome.failure), path, outcome.message));
            continue;
          }
          KeepNotices(reporter, path, outcome);
          // Reached only after a successful removal; a file that stayed must stay in expected as
          // well.
          expected.erase(name);
          out << "removed " << Printable(name) << "\n";
        }
        return worst;
      });
}

}  // namespace

// At least one NAME is demanded here, so patterns in RunRm is not empty.
Command RmCommand() {
  return {
      .name = "rm",
      .aliases = {"delete", "del"},
      .summary = "files removed from the volume",
      .operands = {{"IMAGE"}, {"NAME|GLOB", Arity::OneOrMore, OperandKind::VolumeFile}},
      .operandsError = "give IMAGE and at least one NAME",
      .options = {ForceOption("remove a bad-block file named alone; ")},
      .description =
          "Removes files from the volume (* and ? match ignoring letter case). Their blocks become free\n"
          "space. A bad-block file marks blocks no file may take: a GLOB never matches it, and its NAME\n"
          "removes it only with --force.\n",
      .run = RunRm,
  };
}

}  // namespace cli
