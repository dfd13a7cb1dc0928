// new, put, rm, rename, crunch: each holds the image against other runs, loads it, refuses a
// read-only image or one whose directory already has problems, changes a copy of the volume,
// verifies it, and only then replaces the image, in the order it was in, and says what it did.
#include "cli/edit_commands.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "cli/command_support.h"
#include "cli/output_text.h"
#include "format/dates.h"
#include "format/kinds.h"
#include "format/names.h"
#include "format/text_file.h"
#include "volume/order.h"
#include "volume/volume_writer.h"

namespace cli {

namespace {

// Makes new volume images and edits existing ones, so that an image is replaced only by a volume
// that passed verification. RunEdit parses the arguments and picks PutFiles, RemoveFiles,
// RenameOne or CrunchVolume; each checks its operands and gives ChangeImage an edit to run on a
// copy. The edit changes the copy and, where files differ afterwards, the expected contents, and
// ChangeImage compares the two before it writes. RunNew stands apart: it builds a volume from
// nothing and writes it without ChangeImage.
const char* const NewHelp =
    "Usage: trovik-cli new IMAGE --name VOL [--blocks N] [--order block|dos] [--date YYYY-MM-DD] [--force]\n"
    "Makes an empty p-System volume: boot blocks 0-1 zero, the directory in blocks 2-5, dated\n"
    "today (or --date). 280 blocks (a 140 KB floppy, the default) or any size from 6 blocks to\n"
    "32767. The order is block order unless --order dos is given or IMAGE ends in .dsk or .do;\n"
    "DOS order is for 280 blocks only. An existing IMAGE is kept unless --force.\n"
    "  --name VOL      the volume's name, 1 to 7 characters (upper-cased)\n"
    "  --blocks N      6 to 32767 (default 280; 1600 is an 800 KB disk)\n"
    "  --order ORDER   block or dos\n"
    "  --date DATE     the volume's date, 1940-01-01 to 2039-12-31\n"
    "  --force         replace an existing IMAGE\n";

const char* const PutHelp =
    "Usage: trovik-cli put IMAGE FILE... [--as text|code|data|untyped] [--name NAME] [--date YYYY-MM-DD]\n"
    "                      [--best-fit] [--force]\n"
    "Copies host files onto the volume. The kind comes from --as, else from the name's suffix\n"
    "(.TEXT, .CODE, .DATA), else from the content (plain text is text, anything else data). Text\n"
    "is stored as the p-System Editor writes it: 1,024-byte pages no line crosses, leading spaces\n"
    "coded, each line ended by CR. The name is the host file's (a get's NAME.TEXT.txt goes back as\n"
    "NAME.TEXT) or --name, upper-cased: 1 to 15 characters, none of $ = ? , [ ] : # or spaces.\n"
    "The file goes into the first gap that holds it (the largest with --best-fit) and is dated\n"
    "today or --date. A file that cannot go on is reported and the others are put; the image is\n"
    "replaced once, after the changed volume has been checked and read back.\n"
    "  --as KIND       text, code, data or untyped\n"
    "  --name NAME     the name on the volume (one FILE only)\n"
    "  --date DATE     1940-01-01 to 2039-12-31\n"
    "  --best-fit      the largest gap instead of the first that fits\n"
    "  --force         replace files of the same name; change an image that fails the check,\n"
    "                  has other hard links, or whose group you cannot keep\n";

const char* const RmHelp =
    "Usage: trovik-cli rm IMAGE NAME|GLOB... [--force]\n"
    "Removes files from the volume (* and ? match ignoring letter case). Their blocks become free\n"
    "space. --force changes an image that fails the check, has other hard links, or whose group\n"
    "you cannot keep.\n";

const char* const RenameHelp =
    "Usage: trovik-cli rename IMAGE OLD NEW [--force]\n"
    "Renames one file (OLD may be a pattern that matches exactly one). NEW is upper-cased and\n"
    "checked as put checks names; an existing NEW is refused. --force changes an image that fails\n"
    "the check, has other hard links, or whose group you cannot keep.\n";

const char* const CrunchHelp =
    "Usage: trovik-cli crunch IMAGE [--force]\n"
    "Moves the files down, in their order, to close the gaps between them, like the Filer's\n"
    "Krunch: all the free space ends up after the last file. Bad-block files never move; files are\n"
    "packed around them. --force changes an image that fails\n"
    "the check (but never one whose files overlap), has other hard links, or whose group you\n"
    "cannot keep.\n";

// Shared by the rules of all five commands. The last field is false because the option takes no
// value, unlike name or date.
const OptionRule ForceOption{"force", 0, false};

// A name already taken is a refusal, which the user may resolve; every other edit failure shares
// the code of usage and I/O errors.
int ExitFor(volume::EditFailure failure) {
  return failure == volume::EditFailure::NameTaken ? Refused : UsageOrIoError;
}

// A name with * or ? is a pattern, so MatchingNames does not hold it to the rules for file names.
bool IsPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// floor cuts the clock to whole days, counted in UTC, which year_month_day then splits. Month and
// day convert only to unsigned, hence the double casts.
volume::CivilDate Today() {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  return {static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
          static_cast<int>(static_cast<unsigned>(today.day()))};
}

// The date word of --date, else of today; Done or the code of a reported failure.
int DateWord(const ParsedArguments& parsed, Reporter& reporter, std::uint16_t& word) {
  volume::CivilDate date = Today();
  // An empty value counts as no --date, so today's date stands.
  const std::string text = parsed.Value("date", "");
  if (!text.empty() && !volume::ParseDate(text, date)) {
    return reporter.Fail(UsageOrIoError, "usage", "--date takes YYYY-MM-DD, not " + text);
  }
  // EncodeDate answers with a problem text, empty when the word was set. Today's date can fail as
  // well, when the clock lies outside the years the format can hold; the message then points to
  // --date.
  if (std::string why = volume::EncodeDate(date, word); !why.empty()) {
    return reporter.Fail(UsageOrIoError, text.empty() ? "today" : text, why + (text.empty() ? " (give --date)" : ""));
  }
  return Done;
}

// The image file's bytes with the changed volume in place, in the order the image was in.
volume::Bytes ImageBytes(const LoadedImage& image, const volume::Bytes& changed) {
  // The edits work in block order, so an image found in DOS order is turned back before it is
  // written.
  const volume::Bytes disk = image.verdict.finding == volume::OrderFinding::Dos ? volume::ToDosOrder(changed) : changed;
  // Starts from the whole file as loaded, so bytes before dataOffset and after the volume keep
  // their values. The copy relies on the changed volume being no larger than the one it replaces.
  volume::Bytes file = image.file;
  std::copy(disk.begin(), disk.end(), file.begin() + static_cast<std::ptrdiff_t>(image.layout.dataOffset));
  return file;
}

// What an edit does to the copy: returns the worst code of what it reported; `expected` is what
// every file must read back as afterwards.
using Edit =
    std::function<int(volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out)>;

// `renamed`, when given, is filled by the edit with the files it renamed (old name to new).
int ChangeImage(const std::string& path, bool force, Reporter& reporter, std::ostream& out, host::ReplaceSteps& steps,
                const Edit& edit, const std::map<std::string, std::string>* renamed = nullptr) {
  // Held from before the image is read until it is replaced, so that a change made meanwhile by
  // another run is never overwritten: that run waits, then reads this change.
  std::unique_ptr<host::HeldImage> held;
  std::string error;
  // Nothing may read the image before this succeeds. Both failing outcomes return, so held can be
  // used freely below.
  switch (host::HoldImage(path, held, error)) {
    case host::HoldOutcome::Held: break;
    case host::HoldOutcome::Changing:
      return reporter.Fail(Refused, path, "the image changed while waiting for it, again and again; nothing changed");
    case host::HoldOutcome::Failed: return reporter.Fail(UsageOrIoError, path, error);
  }
  // Done is passed as the code because this is a warning: the run goes on.
  if (held->Unlocked()) {
    reporter.Fail(Done, path,
                  "warning: the file system cannot lock the image; it is checked just before it is replaced");
  }
  LoadedImage image;
  if (const int code = LoadImage(path, reporter, image, true, volume::Strictness::VolumeEntry); code != Done)
    return code;
  // --force does not lift this. A replacement by a new file need not be stopped by the old file's
  // own permissions, so the mark is tested here.
  if (host::IsReadOnly(path)) return reporter.Fail(Refused, path, "the image is read-only; nothing changed");
  const std::vector<volume::DirectoryProblem> problems = volume::CheckDirectory(*image.directory, image.blocks);
  if (!problems.empty() && !force) {
    // All problems are listed before the refusal, so one run shows the whole state. Slot 0 is the
    // volume's own entry; slot 3 is reported as "entry 3".
    for (const volume::DirectoryProblem& problem : problems) {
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
  // Put together before the edit but told only after the replacement. Owner A and group B give
  // "owner A and group B", group B alone gives "group B". A lost group gets this far only with
  // --force.
  std::string lost = held->OwnerLost().empty() ? "" : "owner " + held->OwnerLost();
  if (const std::string group = held->GroupLost(); !group.empty()) {
    lost += (lost.empty() ? "group " : " and group ") + group;
  }
  // All edits go to this copy. image.volume stays as loaded, to compare against and to verify
  // from.
  volume::Bytes changed = image.volume;
  volume::StoredFiles expected = volume::ReadStoredFiles(image.volume);
  // What the edit says it did is told once it is on disk.
  std::ostringstream done;
  // A failure code does not stop the replacement: whatever the edit did change is still verified
  // and written, and the code is returned at the end. That is how put stores the good files of a
  // list with a bad one in it. An edit that must be all or nothing has to leave the copy untouched
  // when it fails.
  const int worst = edit(changed, expected, reporter, done);
  // With no byte changed, the image file is not rewritten; an rm whose patterns match nothing ends
  // here, and so does a crunch without gaps to close.
  if (changed == image.volume) {
    out << done.str();
    return worst;
  }
  // The changed volume is held against what the edit declared in expected, with renamed linking
  // old names to new ones. A change made to one but not the other therefore counts as wrong, and
  // the image keeps its old bytes.
  if (const std::vector<std::string> wrong = volume::VerifyChange(
          image.volume, changed, expected, renamed != nullptr ? *renamed : std::map<std::string, std::string>{});
      !wrong.empty()) {
    for (const std::string& line : wrong) reporter.Fail(UsageOrIoError, path, "the changed volume is wrong: " + line);
    return reporter.Fail(UsageOrIoError, path, "nothing changed");
  }
  // image.file still holds the bytes as loaded, since ImageBytes fills its own copy; it goes along
  // with the hold so that a change by others can be noticed.
  switch (host::ReplaceFile(path, ImageBytes(image, changed), steps, error, held.get(), image.file)) {
    case host::ReplaceOutcome::Replaced: break;
    case host::ReplaceOutcome::Changed:
      return reporter.Fail(Refused, path,
                           "the image changed while this change was made; nothing written (run it again)");
    case host::ReplaceOutcome::Failed:
      return reporter.Fail(UsageOrIoError, path, "cannot write the image: " + error + "; it is unchanged");
  }
  // Only now is the replacement done, so the edit's lines can be told as facts.
  out << done.str();
  if (!lost.empty()) reporter.Fail(Done, path, "warning: the image did not keep its " + lost + "; it is now yours");
  return worst;
}

// The name a host file goes onto the volume with: a file that get wrote as NAME.TEXT.txt goes
// back as NAME.TEXT.
std::string NameForHostFile(const std::string& hostPath) {
  std::string name = host::LastPart(hostPath);
  const std::string upper = volume::VolumeFileName(name);
  // For notes.text.txt the last nine letters match in upper case, and cutting four leaves
  // notes.text. The length must exceed 9, so a file called just .text.txt is not cut. Letter case
  // is left to the caller.
  if (upper.size() > 9 && upper.compare(upper.size() - 9, 9, ".TEXT.TXT") == 0) name.resize(name.size() - 4);
  return name;
}

std::string Describe(const volume::Bytes& volume, const std::string& name) {
  // Reads the directory afresh from the changed volume, so the line shows where the file really
  // went.
  const volume::Directory directory = *volume::ReadDirectory(volume);
  const volume::DirectoryEntry* entry = volume::FindEntry(directory, name);
  if (entry == nullptr) return name;
  // nextBlock is the block after the file's last one: first 6 and next 10 make 4 blocks from block
  // 6.
  return entry->name + " (" + volume::KindName(entry->kind) + ", " + std::to_string(entry->Length()) + " bytes in " +
         std::to_string(entry->nextBlock - entry->firstBlock) + " blocks from block " +
         std::to_string(entry->firstBlock) + ")";
}

// Builds the kind, name, date and contents of each host file before PutFile sees it. Faults in
// options or the date end the command before the image is held; a fault in one file is reported
// and the loop moves on.
int PutFiles(const ParsedArguments& parsed, Reporter& reporter, std::ostream& out, host::ReplaceSteps& steps) {
  if (parsed.operands.size() < 2) return reporter.Fail(UsageOrIoError, "usage", "give IMAGE and at least one FILE");
  if (parsed.Has("name") && parsed.operands.size() != 2) {
    return reporter.Fail(UsageOrIoError, "usage", "--name needs exactly one FILE");
  }
  // -1 means the kind is chosen per file; KindFromWord also answers below 0 for an unknown word.
  int forcedKind = -1;
  if (parsed.Has("as")) {
    forcedKind = volume::KindFromWord(parsed.Value("as", ""));
    if (forcedKind < 0) {
      return reporter.Fail(UsageOrIoError, "usage",
                           "--as takes text, code, data or untyped, not " + parsed.Value("as", ""));
    }
  }
  std::uint16_t date = 0;
  if (const int code = DateWord(parsed, reporter, date); code != Done) return code;
  const bool force = parsed.Has("force");
  const auto placement = parsed.Has("best-fit") ? volume::Placement::BestFit : volume::Placement::FirstFit;
  const std::vector<std::string> files(parsed.operands.begin() + 1, parsed.operands.end());
  return ChangeImage(
      parsed.operands[0], force, reporter, out, steps,
      [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
        int worst = Done;
        for (const std::string& hostPath : files) {
          volume::Bytes host;
          std::string error;
          if (!host::ReadWholeFile(hostPath, host, error)) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, error));
            continue;
          }
          volume::NewFile file;
          // --name wins over the name derived from the host path; either one is then brought into
          // the volume's form before it is checked.
          file.name = volume::VolumeFileName(parsed.Value("name", NameForHostFile(hostPath)));
          if (std::string why = volume::FileNameProblem(file.name); !why.empty()) {
            worst = std::max(worst, reporter.Fail(UsageOrIoError, hostPath, why + "; not put (--name gives another)"));
            continue;
          }
          // The suffix is taken from the volume name, not the host path: memo.text.txt is seen as
          // MEMO.TEXT. With --name, the suffix of that name decides.
          file.kind = forcedKind >= 0 ? forcedKind : volume::KindFromSuffix(file.name);
          // Reached when neither --as nor the suffix gave a kind, so the content decides.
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
          // force lets the file replace one of the same name. The edit of expected below comes
          // after this call, so a file that was not put is not expected.
          const volume::EditOutcome outcome = volume::PutFile(volume, file, placement, force);
          if (!outcome.Ok()) {
            worst = std::max(worst, reporter.Fail(ExitFor(outcome.failure), hostPath, outcome.message));
            continue;
          }
          // The old entry's key may be written in other letter case than the new name, so the keys
          // are compared in their volume form; assigning by the new name alone could leave the old
          // entry behind.
          if (const auto old =
                  std::find_if(expected.begin(), expected.end(),
                               [&](const auto& entry) { return volume::VolumeFileName(entry.first) == file.name; });
              old != expected.end()) {
            expected.erase(old);
          }
          expected[file.name] = {file.kind, file.date, file.contents};
          out << Printable(hostPath) << " -> " << Printable(Describe(volume, file.name)) << "\n";
        }
        return worst;
      });
}

// The names of the files the patterns match, once for each file (two files of one name give it
// twice); each pattern that matches none is reported.
std::vector<std::string> MatchingNames(const volume::Bytes& volume, const std::vector<std::string>& patterns,
                                       Reporter& reporter, const std::string& path, int& worst) {
  // Read once, before the caller edits anything, so the names all belong to one state of the
  // directory.
  const volume::Directory directory = *volume::ReadDirectory(volume);
  std::vector<std::string> names;
  std::set<int> slots;
  for (const std::string& pattern : patterns) {
    if (!IsPattern(pattern)) {
      // A plain name that no file could have gets the exact reason here, instead of "no file
      // matches".
      if (std::string why = volume::FileNameProblem(volume::VolumeFileName(pattern)); !why.empty()) {
        worst = std::max(worst, reporter.Fail(UsageOrIoError, pattern, why));
        continue;
      }
    }
    bool matched = false;
    for (const volume::DirectoryEntry& entry : directory.entries) {
      if (!MatchesPattern(pattern, entry.name)) continue;
      matched = true;
      // The slot, not the name, tells files apart. With files AB and AC, the patterns A* and AB
      // give AB and AC once each: the second pattern still counts as matched but adds nothing.
      if (slots.insert(entry.slot).second) names.push_back(entry.name);
    }
    if (!matched) worst = std::max(worst, reporter.Fail(UsageOrIoError, path, "no file matches " + pattern));
  }
  return names;
}

// Each matched name is removed on its own, so one failure leaves the others removed and only
// raises the exit code.
int RemoveFiles(const ParsedArguments& parsed, Reporter& reporter, std::ostream& out, host::ReplaceSteps& steps) {
  if (parsed.operands.size() < 2) return reporter.Fail(UsageOrIoError, "usage", "give IMAGE and at least one NAME");
  const std::string& path = parsed.operands[0];
  const std::vector<std::string> patterns(parsed.operands.begin() + 1, parsed.operands.end());
  return ChangeImage(path, parsed.Has("force"), reporter, out, steps,
                     [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
                       int worst = Done;
                       for (const std::string& name : MatchingNames(volume, patterns, reporter, path, worst)) {
                         const volume::EditOutcome outcome = volume::RemoveFile(volume, name);
                         if (!outcome.Ok()) {
                           worst = std::max(worst, reporter.Fail(ExitFor(outcome.failure), path, outcome.message));
                           continue;
                         }
                         // Two files of one name share one key in expected, so a second erase
                         // finds nothing and does no harm.
                         expected.erase(name);
                         out << "removed " << Printable(name) << "\n";
                       }
                       return worst;
                     });
}

// NEW is checked before the image is held; OLD can be resolved only inside the edit, when the
// directory is known.
int RenameOne(const ParsedArguments& parsed, Reporter& reporter, std::ostream& out, host::ReplaceSteps& steps) {
  if (parsed.operands.size() != 3) return reporter.Fail(UsageOrIoError, "usage", "give IMAGE, OLD and NEW");
  const std::string& path = parsed.operands[0];
  const std::string newName = volume::VolumeFileName(parsed.operands[2]);
  if (std::string why = volume::FileNameProblem(newName); !why.empty()) {
    return reporter.Fail(UsageOrIoError, parsed.operands[2], why);
  }
  std::map<std::string, std::string> renamed;
  return ChangeImage(
      path, parsed.Has("force"), reporter, out, steps,
      [&](volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out) {
        int worst = Done;
        const std::vector<std::string> names = MatchingNames(volume, {parsed.operands[1]}, reporter, path, worst);
        // Returns before the copy is touched, so ChangeImage sees no difference and writes
        // nothing.
        if (names.size() > 1) {
          return reporter.Fail(
              UsageOrIoError, path,
              parsed.operands[1] + " matches " + std::to_string(names.size()) + " files; rename takes one");
        }
        // worst already carries the code of the report MatchingNames made.
        if (names.empty()) return worst;
        const volume::EditOutcome outcome = volume::RenameFile(volume, names[0], newName);
        if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
        // A copy, since the entry is erased on the next line. Taking it first also keeps the
        // contents when NEW equals OLD.
        const volume::StoredFile file = expected.at(names[0]);
        expected.erase(names[0]);
        expected[newName] = file;
        // Read by ChangeImage through the pointer after the edit returns, so the verification can
        // pair both names.
        renamed[names[0]] = newName;
        out << Printable(names[0]) << " -> " << Printable(newName) << "\n";
        return worst;
      },
      &renamed);
}

int CrunchVolume(const ParsedArguments& parsed, Reporter& reporter, std::ostream& out, host::ReplaceSteps& steps) {
  if (parsed.operands.size() != 1) return reporter.Fail(UsageOrIoError, "usage", "give exactly one IMAGE");
  const std::string& path = parsed.operands[0];
  return ChangeImage(path, parsed.Has("force"), reporter, out, steps,
                     [&](volume::Bytes& volume, volume::StoredFiles&, Reporter& reporter, std::ostream& out) {
                       int moved = 0;
                       const volume::EditOutcome outcome = volume::Crunch(volume, &moved);
                       if (!outcome.Ok()) return reporter.Fail(ExitFor(outcome.failure), path, outcome.message);
                       // Read after the move, because the counts below describe the new layout.
                       const volume::Directory after = *volume::ReadDirectory(volume);
                       const int blocks = static_cast<int>(volume.size() / volume::BlockBytes);
                       // Bad-block files stay where they are, so the free space may lie in several gaps.
                       const std::size_t gaps = volume::FreeGaps(after, blocks).size();
                       out << moved << (moved == 1 ? " file" : " files") << " moved; "
                           << volume::FreeBlocks(after, blocks) << " blocks free in "
                           << (gaps == 1 ? std::string("one gap") : std::to_string(gaps) + " gaps") << "\n";
                       // The cast makes both returns int, which a lambda with a deduced return
                       // type requires.
                       return static_cast<int>(Done);
                     });
}

}  // namespace

int RunNew(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "new");
  ParsedArguments parsed;
  const std::vector<OptionRule> rules = {
      {"name", 0, true}, {"blocks", 0, true}, {"order", 0, true}, {"date", 0, true}, ForceOption};
  // ParseOrHelp yields a code when the run ends there, as with help or a faulty option; otherwise
  // parsed is filled and the work goes on.
  if (auto end = ParseOrHelp(arguments, rules, NewHelp, parsed, out, reporter)) return *end;
  if (parsed.operands.size() != 1) return reporter.Fail(UsageOrIoError, "usage", "give exactly one IMAGE");
  if (!parsed.Has("name")) return reporter.Fail(UsageOrIoError, "usage", "--name VOL is required");
  const std::string& path = parsed.operands[0];
  const std::string blocksWord = parsed.Value("blocks", "280");
  // At most five digits are let through to stoi, so the largest value is 99999 and int cannot
  // overflow. Longer words and words with other characters become 0, which the range test below
  // refuses.
  const bool digits = blocksWord.size() <= 5 && blocksWord.find_first_not_of("0123456789") == std::string::npos;
  const int blocks = digits ? std::stoi(blocksWord) : 0;
  if (blocks < volume::MinVolumeBlocks || blocks > volume::MaxVolumeBlocks) {
    return reporter.Fail(UsageOrIoError, "usage",
                         "--blocks takes " + std::to_string(volume::MinVolumeBlocks) + " to " +
                             std::to_string(volume::MaxVolumeBlocks) + ", not " + blocksWord);
  }
  // disk.dsk gives .DSK. Without a dot find_last_of returns npos, which min cuts to the path's
  // length, so the extension is empty rather than substr throwing.
  const std::string extension = volume::VolumeFileName(path.substr(std::min(path.size(), path.find_last_of('.'))));
  // The name suggests DOS order only at 280 blocks, so a 1,600-block image ending in .dsk defaults
  // to block order instead of running into the refusal below.
  const bool dosByName = blocks == volume::FloppyBlocks && (extension == ".DSK" || extension == ".DO");
  const std::string order = parsed.Value("order", dosByName ? "dos" : "block");
  if (order != "dos" && order != "block") return reporter.Fail(UsageOrIoError, "usage", "--order takes block or dos");
  if (order == "dos" && blocks != volume::FloppyBlocks) {
    return reporter.Fail(UsageOrIoError, "usage", "only a 280-block volume has a DOS order");
  }
  std::uint16_t date = 0;
  if (const int code = DateWord(parsed, reporter, date); code != Done) return code;
  volume::Bytes made;
  if (const volume::EditOutcome outcome = volume::NewVolume(parsed.Value("name", ""), blocks, date, made);
      !outcome.Ok()) {
    return reporter.Fail(UsageOrIoError, parsed.Value("name", ""), outcome.message);
  }
  // Checked while still in block order, which is how the directory is read, and before anything is
  // written.
  if (!volume::CheckDirectory(*volume::ReadDirectory(made), blocks).empty()) {
    return reporter.Fail(UsageOrIoError, path, "the new volume fails the check; nothing written");
  }
  const volume::Bytes image = order == "dos" ? volume::ToDosOrder(made) : made;
  std::string error;
  // Whether an existing file may be replaced is decided inside this call; without --force it
  // answers Exists and the old image stays.
  switch (host::WriteFileSafely(path, image, parsed.Has("force"), error)) {
    case host::WriteOutcome::Written: break;
    case host::WriteOutcome::Exists:
      return reporter.Fail(Refused, path, "exists; nothing written (--force replaces it)");
    case host::WriteOutcome::Failed: return reporter.Fail(UsageOrIoError, path, "cannot write: " + error);
  }
  out << Printable(path) << ": volume " << volume::VolumeFileName(parsed.Value("name", "")) << ", " << blocks
      << " blocks, " << (order == "dos" ? "DOS order" : "block order") << "\n";
  return Done;
}

// Parses with the command's own rules and help, then runs it. steps is handed down unchanged to
// ReplaceFile, so the caller decides how the replacement is carried out.
int RunEdit(const std::string& command, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            host::ReplaceSteps& steps) {
  Reporter reporter(err, command);
  ParsedArguments parsed;
  if (command == "put") {
    const std::vector<OptionRule> rules = {
        {"as", 0, true}, {"name", 0, true}, {"date", 0, true}, {"best-fit", 0, false}, ForceOption};
    if (auto end = ParseOrHelp(arguments, rules, PutHelp, parsed, out, reporter)) return *end;
    return PutFiles(parsed, reporter, out, steps);
  }
  if (command == "rm") {
    if (auto end = ParseOrHelp(arguments, {ForceOption}, RmHelp, parsed, out, reporter)) return *end;
    return RemoveFiles(parsed, reporter, out, steps);
  }
  if (command == "rename") {
    if (auto end = ParseOrHelp(arguments, {ForceOption}, RenameHelp, parsed, out, reporter)) return *end;
    return RenameOne(parsed, reporter, out, steps);
  }
  // Whatever is not put, rm or rename is treated as crunch; a further command needs its own branch
  // above this line.
  if (auto end = ParseOrHelp(arguments, {ForceOption}, CrunchHelp, parsed, out, reporter)) return *end;
  return CrunchVolume(parsed, reporter, out, steps);
}

// The object behind SystemReplaceSteps lasts until the full expression ends, so the reference
// stays good for the whole of RunEdit. The three functions below work the same way.
int RunPut(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunEdit("put", arguments, out, err, *host::SystemReplaceSteps());
}
int RunRm(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunEdit("rm", arguments, out, err, *host::SystemReplaceSteps());
}
int RunRename(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunEdit("rename", arguments, out, err, *host::SystemReplaceSteps());
}
int RunCrunch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunEdit("crunch", arguments, out, err, *host::SystemReplaceSteps());
}

}  // namespace cli
