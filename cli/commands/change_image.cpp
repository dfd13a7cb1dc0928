// The steps the commands that change a volume share, ChangeImage first among them.
#include "cli/commands/change_image.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>

#include "cli/output_text.h"
#include "cli/standard_streams.h"
#include "format/dates.h"
#include "format/kinds.h"
#include "format/names.h"
#include "volume/change.h"
#include "volume/counted.h"

namespace cli {

namespace {

// Carries a change to a volume from the command line to the image file. ChangeImage holds and
// loads the image, refuses states that a change could harm, runs the caller's edit on a copy of
// the volume, verifies that copy against what each file should read back as, and only then
// replaces the file. What the edit prints and the notices it keeps wait until the outcome is
// known, so success is not told for a write that failed. The other functions serve the edits: the
// date to stamp, shared options, the names that patterns select and the text describing a file.
bool IsPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The system clock counts from the UTC epoch and no time zone is applied, so this is the UTC date:
// near midnight it can differ from the local calendar by a day.
volume::CivilDate Today() {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  return {static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
          static_cast<int>(static_cast<unsigned>(today.day()))};
}

}  // namespace

int ExitFor(volume::EditFailure failure) {
  // A name taken, or a directory that a change cannot be made on, is a refusal, not trouble.
  return failure == volume::EditFailure::NameTaken || failure == volume::EditFailure::BadDirectory ? Refused
                                                                                                   : UsageOrIoError;
}

void KeepNotices(Reporter& reporter, const std::string& path, const volume::EditOutcome& outcome) {
  // Kept rather than told, because the write may still fail: ChangeImage tells these after the
  // image is replaced, or drops them.
  for (const std::string& notice : outcome.notices) reporter.Keep(path, "note: " + notice);
}

int DateWord(const ParsedArguments& parsed, Reporter& reporter, std::uint16_t& word) {
  // Today stands unless --date has text; an empty --date counts as not given.
  volume::CivilDate date = Today();
  const std::string text = parsed.Value("date", "");
  if (!text.empty() && !volume::ParseDate(text, date)) {
    return reporter.Fail(UsageOrIoError, "usage", "--date takes YYYY-MM-DD, not " + text);
  }
  // EncodeDate returns an empty string on success. Today can fail here too, if the volume's date
  // word cannot hold it, so the message then names today and points to --date.
  if (std::string why = volume::EncodeDate(date, word); !why.empty()) {
    return reporter.Fail(UsageOrIoError, text.empty() ? "today" : text, why + (text.empty() ? " (give --date)" : ""));
  }
  return Done;
}

Option DateOption(const std::string& description) {
  return {.longName = "date", .valueName = "YYYY-MM-DD", .description = description};
}

Option ForceOption(const std::string& more) {
  return {.longName = "force",
          .description = more +
                         "change an image that fails the check, has other hard links, or whose group you "
                         "cannot keep"};
}

Option KindOption(const std::string& longName, const std::string& description) {
  return {.longName = longName,
          .valueName = "KIND",
          .description = description,
          .values = {"text", "code", "data", "info", "graf", "foto", "untyped"},
          .onlyTheseValues = true};
}

std::string DescribeFile(const volume::Bytes& volume, const std::string& name) {
  // The result is dereferenced unchecked: the volume must have a readable directory, as one loaded
  // by LoadVolume or changed by an edit does.
  const volume::Directory directory = *volume::ReadDirectory(volume);
  const volume::DirectoryEntry* entry = volume::FindEntry(directory, name);
  if (entry == nullptr) return name;
  // nextBlock is the block after the file's last, so a file with firstBlock 6 and nextBlock 8
  // takes 2 blocks.
  return entry->name + " (" + volume::KindName(entry->kind) + ", " + volume::Counted(entry->Length(), "byte") + " in " +
         volume::Counted(entry->nextBlock - entry->firstBlock, "block") + " from block " +
         std::to_string(entry->firstBlock) + ")";
}

std::vector<std::string> MatchingNames(const volume::Bytes& volume, const std::vector<std::string>& patterns,
                                       Reporter& reporter, const std::string& path, int& worst, bool force) {
  const volume::Directory directory = *volume::ReadDirectory(volume);
  std::vector<std::string> names;
  // Files are told apart by directory slot, not name: a file found by two patterns is listed once,
  // while two files sharing a name are both listed.
  std::set<int> slots;
  for (const std::string& pattern : patterns) {
    const bool glob = IsPattern(pattern);
    if (!glob) {
      // Only a plain name is checked against the naming rules, since * and ? are there to match
      // and not to be stored. A bad name is reported and the remaining patterns still run.
      if (std::string why = volume::FileNameProblem(volume::VolumeFileName(pattern)); !why.empty()) {
        worst = std::max(worst, reporter.Fail(UsageOrIoError, pattern, why));
        continue;
      }
    }
    bool matched = false;
    bool badBlocksSkipped = false;
    for (const volume::DirectoryEntry& entry : directory.entries) {
      if (entry.Empty() || !MatchesPattern(pattern, entry.name)) continue;
      // A bad-block file gets past this only when it is named without wildcards and force is set;
      // a glob skips it even with force.
      if (entry.kind == volume::BadKind && (glob || !force)) {
        badBlocksSkipped = true;
        if (!glob) {
          worst = std::max(worst, reporter.Fail(Refused, path,
                                                entry.name + " marks bad blocks, which no file may take; nothing "
                                                             "done to it (--force with its name does it anyway)"));
          // The refusal has already been reported, so this keeps the "no file matches" error from
          // following it.
          matched = true;
        }
        continue;
      }
      matched = true;
      if (slots.insert(entry.slot).second) names.push_back(entry.name);
    }
    // badBlocksSkipped can be true here only for a glob, because a plain name that hits a
    // bad-block file sets matched.
    if (!matched) {
      worst = std::max(worst, reporter.Fail(UsageOrIoError, path,
                                            "no file matches " + pattern +
                                                (badBlocksSkipped ? " but bad-block files, which only a NAME with "
                                                                    "--force reaches"
                                                                  : "")));
    }
  }
  return names;
}

// Each refusal returns before the edit runs, so the image is untouched. A caller passing renamed
// must let its edit fill that map: it is read only after the edit returns.
int ChangeImage(CommandRun& run, const Edit& edit, const std::map<std::string, std::string>* renamed) {
  const std::string& path = run.arguments.operands[0];
  const bool force = run.arguments.Has("force");
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  host::ReplaceSteps& steps = run.steps;
  if (IsStandardStream(path)) {
    return reporter.Fail(UsageOrIoError, path, "an image read from standard input cannot be changed; name its file");
  }
  // Held from before the image is read until it is replaced, so that a change made meanwhile by
  // another run is never overwritten: that run waits, then reads this change.
  std::unique_ptr<host::HeldImage> held;
  std::string error;
  const auto waiting = [&](const std::string& holder) {
    reporter.Note("waiting for another trovik-cli changing " + Printable(path) +
                  (holder.empty() ? "" : " (" + holder + ")"));
  };
  switch (host::HoldImage(path, held, error, waiting)) {
    case host::HoldOutcome::Held: break;
    case host::HoldOutcome::Changing:
      return reporter.Fail(Refused, path, "the image changed while waiting for it, again and again; nothing changed");
    case host::HoldOutcome::Failed: return reporter.Fail(UsageOrIoError, path, error);
  }
  if (held->Unlocked()) {
    // Failing with Done tells a warning without ending the run: the code is ignored and the change
    // goes on.
    reporter.Fail(Done, path,
                  "warning: the file system cannot lock the image; it is checked just before it is replaced");
  }
  LoadedImage image;
  if (const int code = LoadVolume(path, reporter, image); code != Done) return code;
  if (host::IsReadOnly(path)) return reporter.Fail(Refused, path, "the image is read-only; nothing changed");
  if (image.layout.locked && !force) {
    return reporter.Fail(Refused, path,
                         "the 2IMG header marks the disk locked (write-protected); nothing changed (--force "
                         "changes it anyway)");
  }
  // Notes, such as a removed file's entry left past the count, are how a healthy disk looks.
  if (volume::Damaged(image.problems) && !force) {
    for (const volume::DirectoryProblem& problem : image.problems) {
      // Notes do not make a volume damaged, so they are left out of the reasons for refusing it.
      if (problem.note) continue;
      const std::string subject = problem.slot == 0 ? "volume" : "entry " + std::to_string(problem.slot);
      reporter.Fail(Refused, path, subject + " " + problem.name + ": " + problem.message);
    }
    return reporter.Fail(Refused, path, "the volume fails the check; nothing changed (--force changes it anyway)");
  }
  // The image is replaced by a new file: other names of the old one would keep the old volume.
  if (const unsigned links = held->Links(); links > 1 && !force) {
    return reporter.Fail(Refused, path,
                         "the image has " + std::to_string(links) +
                             " hard links, which would keep the old volume; nothing changed (--force changes this "
                             "name only)");
  }
  // A new owner is only said: the group, whose members share the image, still reaches it. A group
  // this user is not in cannot be given, and the members would lose the image: refused.
  if (const std::string group = held->GroupLost(); !group.empty() && !force) {
    return reporter.Fail(Refused, path,
                         "the new image could not keep its group " + group +
                             ", whose members would lose it; nothing changed (--force changes it anyway)");
  }
  // Gathered before the write but told after it. A lost group gets this far only with --force, a
  // lost owner without it; with both, the text reads "owner A and group B".
  std::string lost = held->OwnerLost().empty() ? "" : "owner " + held->OwnerLost();
  if (const std::string group = held->GroupLost(); !group.empty()) {
    lost += (lost.empty() ? "group " : " and group ") + group;
  }
  // The edit works on this copy, and image.volume stays as loaded: both the test for no change and
  // the verification compare against it.
  volume::Bytes changed = image.volume;
  // Starts as what each file reads back as now. The edit must record here every content change it
  // makes, or the verification will reject the result.
  volume::StoredFiles expected = volume::ReadStoredFiles(image.volume);
  // What the edit says it did is told once it is on disk.
  std::ostringstream done;
  // A nonzero code does not stop the write: if one of two files is refused and the other changed,
  // the changed volume is still written and the code is returned at the end.
  const int worst = edit(changed, expected, reporter, done);
  // With nothing changed the image file is not rewritten. The edit's own output is still shown,
  // but kept notices are dropped, as they speak of a change.
  if (changed == image.volume) {
    reporter.DropKept();
    out << done.str();
    return worst;
  }
  // An empty list means the copy holds what was expected. The renames let a file be followed from
  // its old name to its new one; without a map, none are assumed.
  if (const std::vector<std::string> wrong = volume::VerifyChange(
          image.volume, changed, expected, renamed != nullptr ? *renamed : std::map<std::string, std::string>{});
      !wrong.empty()) {
    reporter.DropKept();
    for (const std::string& line : wrong) reporter.Fail(UsageOrIoError, path, "the changed volume is wrong: " + line);
    return reporter.Fail(UsageOrIoError, path, "nothing changed");
  }
  // The changed volume is put back into the layout and sector order the image was found in. The
  // hold and the bytes first read go along, so that a change by someone else can be noticed.
  const host::WriteOutcome written =
      host::WriteSafely(path, volume::ImageWithVolume(image.file, image.layout, image.verdict.finding, changed),
                        host::Placement::ReplaceInPlace, steps, error, held.get(), image.file);
  if (written != host::WriteOutcome::Written) reporter.DropKept();
  switch (written) {
    case host::WriteOutcome::Written: break;
    case host::WriteOutcome::Exists:
    case host::WriteOutcome::Changed:
      return reporter.Fail(Refused, path,
                           "the image changed while this change was made; nothing written (run it again)");
    case host::WriteOutcome::Failed:
      return reporter.Fail(UsageOrIoError, path, "cannot write the image: " + error + "; it is unchanged");
    // Unlike a failed write, this does not say the image is unchanged, and the edit's output is
    // not shown.
    case host::WriteOutcome::NotSynced: return reporter.Fail(UsageOrIoError, path, error);
  }
  // Only a completed write reaches this point: the edit's output comes first, then the kept
  // notices, then any ownership warning.
  out << done.str();
  reporter.TellKept();
  if (!lost.empty()) reporter.Fail(Done, path, "warning: the image did not keep its " + lost + "; it is now yours");
  return worst;
}

}  // namespace cli
