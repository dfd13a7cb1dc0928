// What the commands share: reading an image into a block-order volume with its directory,
// one-line diagnostics, and writing an output that never overruns the input.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/host_files.h"
#include "cli/replace_steps.h"
#include "volume/directory.h"
#include "volume/entry_marks.h"
#include "volume/image.h"
#include "volume/order.h"

namespace cli {

// Diagnostics name the program, the command and what they are about on one line.
class Reporter {
 public:
  Reporter(std::ostream& err, std::string command) : err_(err), command_(std::move(command)) {}
  // Writes "trovik-cli COMMAND: SUBJECT: MESSAGE" and returns `code`.
  int Fail(int code, const std::string& subject, const std::string& message);
  // Writes "trovik-cli COMMAND: MESSAGE": a line about the whole run.
  void Note(const std::string& message);
  std::ostream& Err() { return err_; }
  // The message of the last Fail, so that JSON can carry what standard error was told.
  const std::string& LastMessage() const { return last_; }
  // A line told only once what it tells of has happened (TellKept), as a change's notices are
  // once the changed image is on disk; DropKept forgets them when it never happens.
  void Keep(const std::string& subject, const std::string& message);
  void TellKept();
  void DropKept() { kept_.clear(); }

 private:
  std::ostream& err_;
  std::string command_;
  std::string last_;
  std::vector<std::pair<std::string, std::string>> kept_;
};

struct LoadedImage {
  std::string path;
  volume::Bytes file;
  volume::ImageLayout layout;
  volume::OrderVerdict verdict;
  volume::Bytes volume;  // block order; empty while the order is unknown
  std::optional<volume::Directory> directory;
  std::vector<volume::DirectoryProblem> problems;  // what check finds in the directory
  int blocks = 0;                                  // of the volume, from its size
  std::optional<host::FileIdentity> identity;
};

// Reads and opens the image and decides its order; Done, or the exit code of a failure already
// reported. Without a directory: with `needDirectory` a reported failure, otherwise NotAVolume
// left for the caller to tell.
// With `directoryOnly`, a raw image larger than a floppy is read no further than its first 140 KB:
// enough for its directory, and `volume` then holds only that much.
int LoadImage(const std::string& path, Reporter& reporter, LoadedImage& image, bool needDirectory,
              volume::Strictness strictness = volume::Strictness::WholeDirectory, bool directoryOnly = false);

// The volume of an image whose directory must be there but may be damaged: its volume entry alone
// finds it, so that a damaged one gives all it can. Done, or the code of a failure already told.
int LoadVolume(const std::string& path, Reporter& reporter, LoadedImage& image);

// What check finds, told in one phrase, and the notes among it: shared with the page.
using volume::IsNote;
using volume::ProblemCount;

// After a read command has given all it could of a volume whose directory has problems: one line
// saying so, and ProblemsFound; Done for a sound directory, notes or none.
int TellDamage(const LoadedImage& image, Reporter& reporter);

// The entry a name finds: a listed file, else one past the file count.
const volume::DirectoryEntry* FindAnyEntry(const volume::Directory& directory, const std::string& name);

// Gives one file of a damaged volume as far as it can be read: its warnings go to `reporter`, one
// line each. Null when none of its blocks lie inside the volume (told, too).
std::optional<volume::ByteSpan> SalvageFile(const LoadedImage& image, const volume::DirectoryEntry& entry,
                                            Reporter& reporter);

// A date as text tells it: "1986-12-15", "no date", "being written" or "bad date".
std::string DateText(const volume::PDate& date);

// The JSON line of an image that could not be read at all, with the reason standard error was told.
std::string UnreadableImageJson(const std::string& path, const std::string& reason);

// Reports that no p-System directory was found (or where it reads both ways) with the evidence.
int ReportNoDirectory(const LoadedImage& image, Reporter& reporter);

// The outputs one run has written: --force replaces what existed before the run, never another
// output of the same run. A name is compared by the file it leads to, or as written while it
// leads to none.
class RunOutputs {
 public:
  // `file` is what the name leads to now, asked once by the caller.
  bool Written(const std::string& path, const std::optional<host::FileIdentity>& file) const;
  void Add(const std::string& path);

 private:
  std::vector<host::FileIdentity> files_;
  std::vector<std::string> names_;
};

// Writes `bytes` to `path` safely; refuses (Refused) a name that leads to the input or to an
// output of this run or, without `force`, any existing name; prints "FROM -> TO" to `out` when
// written and adds it to `outputs`.
int WriteOutput(const std::string& path, volume::ByteSpan bytes, bool force, const LoadedImage& input,
                const std::string& from, RunOutputs& outputs, std::ostream& out, Reporter& reporter,
                host::ReplaceSteps& steps);

}  // namespace cli
