// crunch: the files moved down to close the gaps, like the Filer's Krunch.
#include <algorithm>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "volume/counted.h"

namespace cli {

namespace {

// Closes the gaps between files through ChangeImage, which holds, verifies and replaces the image.
// The edit leaves the expected files unnamed and untouched: crunching moves files but must not
// alter what they read back as, and the verification holds it to that. Its summary of files moved
// and space left is shown only when ChangeImage succeeds.
int RunCrunch(CommandRun& run) {
  const ParsedArguments& parsed = run.arguments;
  const std::string& path = parsed.operands[0];
  return ChangeImage(run, [&](volume::Bytes& volume, volume::StoredFiles&, Reporter& reporter, std::ostream& out) {
    int moved = 0;
    const volume::EditOutcome outcome = volume::Crunch(volume, &moved);
    if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
    KeepNotices(reporter, path, outcome);
    // Read again from the changed copy, since the free space must be measured after the move.
    const volume::Directory after = *volume::ReadDirectory(volume);
    const int blocks = static_cast<int>(volume.size() / volume::BlockBytes);
    // Bad-block files stay where they are, so the free space may lie in several gaps.
    const std::size_t gaps = volume::FreeGaps(after, blocks).size();
    // Free blocks are summed over all gaps, so the total may be more than one new file could take.
    out << volume::Counted(moved, "file") << " moved; " << volume::Counted(volume::FreeBlocks(after, blocks), "block")
        << " free in " << (gaps == 1 ? std::string("one gap") : std::to_string(gaps) + " gaps") << "\n";
    // The cast gives this return the type int, as the failure return above has; a lambda with no
    // declared return type needs them to agree.
    return static_cast<int>(Done);
  });
}

}  // namespace

Command CrunchCommand() {
  return {
      .name = "crunch",
      .summary = "move files down to close the gaps, like the Filer's Krunch",
      .operands = {{"IMAGE"}},
      .operandsError = "give exactly one IMAGE",
      .options = {ForceOption()},
      .description =
          "Moves the files down, in their order, to close the gaps between them, like the Filer's\n"
          "Krunch: all the free space ends up after the last file. Bad-block files never move; files are\n"
          "packed around them. A volume whose files overlap is never crunched, --force or not.\n",
      .run = RunCrunch,
  };
}

}  // namespace cli
