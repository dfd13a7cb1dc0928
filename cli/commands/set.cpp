// set: what the directory says changed after the fact: the volume's name and date, a file's kind
// and date.
#include <algorithm>
#include <map>

#include "cli/commands/change_image.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"
#include "format/dates.h"
#include "format/kinds.h"
#include "format/names.h"
#include "volume/settings.h"

namespace cli {

namespace {

// Changes directory settings of a volume and of its files, and says for each what changed and what
// was already so. RunSet checks all options before ChangeImage is called; its lambda compares each
// wanted value with a directory read before any edit, edits only where they differ, and mirrors
// file changes in expected. Joined builds the report lines: "kind data" and "date X" become "kind
// data, date X", and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

int RunSet(CommandRun& run) {
  Reporter& reporter = run.reporter;
  const ParsedArguments& parsed = run.arguments;
  const std::string& path = parsed.operands[0];
  const std::vector<std::string> patterns(parsed.operands.begin() + 1, parsed.operands.end());
  if (!parsed.Has("volume-name") && !parsed.Has("kind") && !parsed.Has("date")) {
    return reporter.Fail(UsageOrIoError, "usage", "give --volume-name, --kind or --date (see --help)");
  }
  // A volume has no kind, so --kind without files would have nothing to act on. The table allows
  // zero names, hence the test here.
  if (parsed.Has("kind") && patterns.empty()) {
    return reporter.Fail(UsageOrIoError, "usage", "--kind needs a NAME or GLOB");
  }
  // Worked out even without --volume-name, but used only where that option is present.
  const std::string volumeName = volume::VolumeFileName(parsed.Value("volume-name"));
  if (parsed.Has("volume-name")) {
    if (std::string why = volume::VolumeNameProblem(volumeName); !why.empty()) {
      return reporter.Fail(UsageOrIoError, parsed.Value("volume-name"), why);
    }
  }
  // Without --date the word stays 0 and is not used: each use below asks for the option first.
  std::uint16_t date = 0;
  if (parsed.Has("date")) {
    if (const int code = DateWord(parsed, reporter, date); code != Done) return code;
  }
  // The table lets only the words of kinds through.
  const int kind = parsed.Has("kind") ? volume::KindFromWord(parsed.Value("kind")) : -1;
  std::map<std::string, std::string> renamed;
  return ChangeImage(
      run,
      [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
        int worst = Done;
        // A snapshot from before the first edit. It supplies the old values for the messages, and
        // the entry references taken from it stay valid while volume changes.
        const volume::Directory before = *volume::ReadDirectory(volume);
        for (const std::string& name : MatchingNames(volume, patterns, reporter, path, worst, parsed.Has("force"))) {
          const volume::DirectoryEntry& entry = *volume::FindEntry(before, name);
          // A reference, so the assignments below change what the file is expected to read back
          // as.
          volume::StoredFile& file = expected.at(name);
          // Only what changes is said; a file already as asked is said to be so.
          std::vector<std::string> said;
          // said collects changes and kept collects values that already match; kept is folded into
          // said at the end.
          std::vector<std::string> kept;
          if (kind >= 0 && kind == entry.kind) kept.push_back("kind " + volume::KindName(kind));
          if (kind >= 0 && kind != entry.kind) {
            const volume::EditOutcome outcome = volume::SetFileKind(volume, name, kind);
            if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
            KeepNotices(reporter, path, outcome);
            // Only the low four bits hold the kind; the others are kept. With a word of 0x0013 and
            // kind 5, 0x0010 | 5 gives 0x0015.
            file.kindWord = (file.kindWord & ~0x0F) | kind;
            said.push_back("kind " + volume::KindName(entry.kind) + " -> " + volume::KindName(kind));
          }
          if (parsed.Has("date") && date == entry.dateWord) kept.push_back("date " + DateText(entry.date));
          if (parsed.Has("date") && date != entry.dateWord) {
            const volume::EditOutcome outcome = volume::SetFileDate(volume, name, date);
            if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
            KeepNotices(reporter, path, outcome);
            // Set only after SetFileDate succeeded, so expected matches the volume.
            file.date = date;
            said.push_back("date " + DateText(entry.date) + " -> " + DateText(volume::DecodeDate(date)));
          }
          // With a new date and an unchanged kind, the line reads "date A -> B, kind data
          // already".
          if (!kept.empty()) said.push_back(Joined(kept) + " already");
          out << Printable(name) << ": " << Joined(said) << "\n";
        }
        // The volume's name is handled whether or not files were named; expected holds files only
        // and needs no change for it.
        if (parsed.Has("volume-name") && volumeName == before.volumeName) {
          out << "volume " << Printable(volumeName) << ": named so already\n";
        } else if (parsed.Has("volume-name")) {
          const volume::EditOutcome outcome = volume::SetVolumeName(volume, volumeName);
          if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
          KeepNotices(reporter, path, outcome);
          // What the check says of the volume entry is then said under its new name.
          renamed[before.volumeName] = volumeName;
          out << "volume " << Printable(before.volumeName) << " -> " << Printable(volumeName) << "\n";
        }
        // The date goes to the volume only when no NAME or GLOB was given; otherwise the loop
        // above has used it for the files.
        if (parsed.Has("date") && patterns.empty() && date == before.dateWord) {
          out << "volume date " << DateText(before.date) << " already\n";
        } else if (parsed.Has("date") && patterns.empty()) {
          const volume::EditOutcome outcome = volume::SetVolumeDate(volume, date);
          if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
          KeepNotices(reporter, path, outcome);
          out << "volume date " << DateText(before.date) << " -> " << DateText(volume::DecodeDate(date)) << "\n";
        }
        return worst;
      },
      &renamed);
}

}  // namespace

// Arity::Any lets IMAGE stand alone, which is how the volume itself is addressed.
Command SetCommand() {
  return {
      .name = "set",
      .summary = "the volume's name and date, or files' kind and date, changed in place",
      .operands = {{"IMAGE"}, {"NAME|GLOB", Arity::Any, OperandKind::VolumeFile}},
      .operandsError = "no IMAGE given",
      .options =
          {
              {.longName = "volume-name", .valueName = "NAME", .description = "the volume's new name"},
              KindOption("kind", "the files' new kind"),
              DateOption("the new date of the files named, or of the volume when none is (1940-01-01 to "
                         "2039-12-31)"),
              ForceOption("change a bad-block file named alone; "),
          },
      .description =
          "Changes what the directory says, nothing else: with no NAME or GLOB, --volume-name renames\n"
          "the volume (1 to 7 characters, upper-cased) and --date dates it; with NAMEs or GLOBs (* and ?\n"
          "match ignoring letter case), --kind and --date set each file's kind and date (--volume-name\n"
          "still names the volume). A file's bytes and place stay as they are: --kind text on a file\n"
          "that is not laid out as TEXT leaves it so. A GLOB never matches a bad-block file, and its\n"
          "NAME changes it only with --force. What is already as asked is said so and left alone. The\n"
          "image is replaced once, after the changed volume has been checked and read back.\n",
      .run = RunSet,
  };
}

}  // namespace cli
