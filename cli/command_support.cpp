// The steps the commands share: reading an image into a block-order volume with its directory,
// telling damage, giving a file of a damaged volume, and writing an output safely.
#include "cli/command_support.h"

#include <algorithm>
#include <cstdint>

#include "cli/json_writer.h"
#include "cli/output_text.h"
#include "cli/replace_steps.h"
#include "cli/standard_streams.h"

namespace cli {

// Carries an image from a path to a block-order volume with its directory, and an output from
// bytes to a file, reporting on the way. LoadImage fills a LoadedImage step by step, and the
// functions that look up entries, salvage files and tell damage work from what it left there.
// Failures pass through Reporter::Fail, which prints the message and hands back the code it was
// given, so a caller can print and return in one statement. WriteOutput compares its target with
// the input's identity and with RunOutputs, which remembers what this run has written.
int Reporter::Fail(int code, const std::string& subject, const std::string& message) {
  // Subjects and messages carry names from volumes and host folders: shown by the one rule.
  err_ << "trovik-cli " << command_ << ": " << Printable(subject) << ": " << Printable(message) << "\n";
  // Kept as given, without the subject and before Printable is applied.
  last_ = message;
  return code;
}

// The message goes out as it is, without Printable, and last_ is left alone; a name from a volume
// has to be made printable before it is passed in.
void Reporter::Note(const std::string& message) { err_ << "trovik-cli " << command_ << ": " << message << "\n"; }

void Reporter::Keep(const std::string& subject, const std::string& message) { kept_.emplace_back(subject, message); }

void Reporter::TellKept() {
  for (const auto& [subject, message] : kept_) {
    err_ << "trovik-cli " << command_ << ": " << Printable(subject) << ": " << Printable(message) << "\n";
  }
  // Emptied once told, so a second call does not repeat the messages.
  kept_.clear();
}

std::string DateText(const volume::PDate& date) {
  const std::string text = volume::FormatDate(date);
  return text.empty() ? "no date" : text;
}

// To be called after the output, since the message says that what could be read was given. Damaged
// decides, not the mere presence of entries in problems.
int TellDamage(const LoadedImage& image, Reporter& reporter) {
  if (!volume::Damaged(image.problems)) return Done;
  return reporter.Fail(ProblemsFound, image.path,
                       "the directory has " + ProblemCount(image.problems) +
                           "; all that could be read was given (trovik-cli check lists them)");
}

const volume::DirectoryEntry* FindAnyEntry(const volume::Directory& directory, const std::string& name) {
  if (const volume::DirectoryEntry* entry = volume::FindEntry(directory, name)) return entry;
  volume::Directory past;
  // The entries past the directory's count are copied into a temporary directory so that FindEntry
  // applies the same name matching to them. Entries within the count are tried first and win over
  // these.
  past.entries = directory.pastCount;
  if (const volume::DirectoryEntry* found = volume::FindEntry(past, name)) {
    for (const volume::DirectoryEntry& entry : directory.pastCount) {
      // The match is traced back by slot to the caller's own entry, because the temporary
      // directory ends with this function. The pointer returned is good only as long as the
      // caller's directory.
      if (entry.slot == found->slot) return &entry;
    }
  }
  return nullptr;
}

// The image must have a directory, which is dereferenced unchecked. An empty result means that
// nothing was readable, which is different from a file with no bytes.
std::optional<volume::ByteSpan> SalvageFile(const LoadedImage& image, const volume::DirectoryEntry& entry,
                                            Reporter& reporter) {
  const volume::FileReading reading = volume::ReadFileOf(image.volume, *image.directory, entry);
  // An entry without a name is told by its slot, as in "disk.img: entry 7".
  const std::string subject =
      image.path + ": " + (entry.name.empty() ? "entry " + std::to_string(entry.slot) : entry.name);
  for (const std::string& warning : reading.warnings) {
    // Fail is used only for its printing here; its returned code is dropped, so warnings do not
    // stop the file from being given.
    reporter.Fail(Done, subject, volume::IsNoteText(warning) ? warning : "warning: " + warning);
  }
  if (!reading.readable) {
    reporter.Fail(ProblemsFound, subject, "none of its blocks lie inside the volume; nothing to read");
    return std::nullopt;
  }
  return reading.bytes;
}

std::string UnreadableImageJson(const std::string& path, const std::string& reason) {
  return JsonWriter()
             .BeginObject()
             .Member("image", path)
             .Key("error")
             .Bool(true)
             .Member("reason", reason)
             .EndObject()
             .Text() +
         "\n";
}

int ReportNoDirectory(const LoadedImage& image, Reporter& reporter) {
  const bool ambiguous = image.verdict.finding == volume::OrderFinding::Ambiguous;
  return reporter.Fail(NotAVolume, image.path, (ambiguous ? "order ambiguous: " : "") + image.verdict.evidence);
}

// Returns Done or the exit code. With needDirectory false, a missing directory gives NotAVolume
// without a message, and the file, layout, block count and verdict are still filled in for the
// caller.
int LoadImage(const std::string& path, Reporter& reporter, LoadedImage& image, bool needDirectory,
              volume::Strictness strictness, bool directoryOnly) {
  image.path = path;
  std::string error;
  std::uint64_t fileBytes = 0;
  if (!ReadFileOperandStart(path, directoryOnly ? volume::FloppyBytes : SIZE_MAX, image.file, fileBytes, error)) {
    image.file.clear();  // a buffer lent by the caller keeps the last image's bytes until read over
    return reporter.Fail(UsageOrIoError, path, error);
  }
  const auto twoImg = [&] {
    // The size test comes first so that a file under four bytes is not read past its end.
    return image.file.size() >= 4 && std::equal(image.file.begin(), image.file.begin() + 4, "2IMG");
  };
  // The start is not enough for an image with this header, because its disk data is located
  // through the layout; it is read again in full. The reread happens only when the first read was
  // cut short.
  if (image.file.size() < fileBytes && twoImg() && !host::ReadWholeFile(path, image.file, error)) {
    image.file.clear();
    return reporter.Fail(UsageOrIoError, path, error);
  }
  // The second read can find more bytes than were first counted; the larger number keeps fileBytes
  // from falling below what the buffer holds.
  fileBytes = std::max<std::uint64_t>(fileBytes, image.file.size());
  // A standard stream gets no identity, so WriteOutput has no input file to compare its target
  // with.
  if (!IsStandardStream(path)) image.identity = host::Identify(path);
  const volume::ImageOpening opening = volume::OpenImage(image.file, static_cast<std::size_t>(fileBytes));
  if (!opening.layout) {
    image.file.clear();
    return reporter.Fail(NotAVolume, path, opening.error);
  }
  image.layout = *opening.layout;
  // Read in part, the disk is the file's start: a raw image of block order.
  const bool partial = image.file.size() < fileBytes;
  const volume::ByteSpan disk = partial ? volume::ByteSpan(image.file) : volume::DiskData(image.file, image.layout);
  const std::size_t diskBytes = partial ? static_cast<std::size_t>(fileBytes) : disk.size();
  // Counted from the whole disk even when only its start was read; a last piece shorter than a
  // block is not counted.
  image.blocks = static_cast<int>(diskBytes / volume::BlockBytes);
  image.verdict = volume::DetectOrder(disk, image.layout.declaredOrder, volume::Strictness::WholeDirectory, diskBytes);
  // The looser test is tried only when the strict one found no directory. An ambiguous verdict
  // stands and is reported as such.
  if (strictness == volume::Strictness::VolumeEntry && image.verdict.finding == volume::OrderFinding::NoDirectory) {
    image.verdict = volume::DetectOrder(disk, image.layout.declaredOrder, strictness, diskBytes);
  }
  const volume::OrderFinding finding = image.verdict.finding;
  if (finding == volume::OrderFinding::Dos || finding == volume::OrderFinding::Block) {
    image.volume = volume::ToBlockOrder(
        disk, finding == volume::OrderFinding::Dos ? volume::SectorOrder::Dos : volume::SectorOrder::Block);
    image.directory = volume::ReadDirectory(image.volume, image.blocks);
    // A 2IMG header can name an order in which no directory reads; such a volume has none.
    if (image.directory && !volume::JudgeDirectory(*image.directory, image.blocks, strictness).empty()) {
      image.directory.reset();
    }
    // Problems found here do not change the result: a damaged directory still loads as Done, and
    // TellDamage turns it into an exit code later.
    if (image.directory) image.problems = volume::CheckDirectory(*image.directory, image.blocks);
  }
  if (!image.directory) {
    if (needDirectory) return ReportNoDirectory(image, reporter);
    return NotAVolume;
  }
  return Done;
}

int LoadVolume(const std::string& path, Reporter& reporter, LoadedImage& image) {
  return LoadImage(path, reporter, image, true, volume::Strictness::VolumeEntry);
}

bool RunOutputs::Written(const std::string& path, const std::optional<host::FileIdentity>& file) const {
  // An existing file is compared by identity, so two paths to the same file count as one. The
  // name's text is used only when there is no identity.
  if (file) return std::find(files_.begin(), files_.end(), *file) != files_.end();
  return std::find(names_.begin(), names_.end(), path) != names_.end();
}

void RunOutputs::Add(const std::string& path) {
  names_.push_back(path);
  // The file must already be in place when this is called, or only its name is remembered.
  if (const std::optional<host::FileIdentity> file = host::Identify(path)) files_.push_back(*file);
}

int WriteOutput(const std::string& path, volume::ByteSpan bytes, bool force, const LoadedImage& input,
                const std::string& from, RunOutputs& outputs, std::ostream& out, Reporter& reporter,
                host::ReplaceSteps& steps) {
  const std::optional<host::FileIdentity> existing = host::Identify(path);
  // This test and the next come before force is looked at, so --force cannot replace the input or
  // an earlier output of the same run.
  if (existing && input.identity && *existing == *input.identity) {
    return reporter.Fail(Refused, from, "output " + path + " is the input " + input.path + "; nothing written");
  }
  if (outputs.Written(path, existing)) {
    return reporter.Fail(Refused, from, "output " + path + " was written by this run already; nothing written");
  }
  if (!force && (existing || host::NameTaken(path))) {
    return reporter.Fail(Refused, from, "output " + path + " exists; nothing written (--force replaces it)");
  }
  std::string error;
  // Without force the write itself also insists on a new name, so a file that appears after the
  // tests above is still refused instead of replaced.
  switch (host::WriteSafely(path, bytes, force ? host::Placement::Replace : host::Placement::NewName, steps, error)) {
    case host::WriteOutcome::Written: break;
    case host::WriteOutcome::Exists:
    case host::WriteOutcome::Changed:
      return reporter.Fail(Refused, from, "output " + path + " exists; nothing written (--force replaces it)");
    case host::WriteOutcome::Failed: return reporter.Fail(UsageOrIoError, from, "cannot write " + path + ": " + error);
    case host::WriteOutcome::NotSynced: return reporter.Fail(UsageOrIoError, from, path + ": " + error);
  }
  // Recorded after the write, because a replacement can have another identity than the file found
  // at the start.
  outputs.Add(path);
  out << Printable(from) << " -> " << Printable(path) << "\n";
  return Done;
}

}  // namespace cli
