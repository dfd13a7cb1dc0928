// The one way trovik-cli writes a file, new output or changed image alike: a temporary file beside
// the target is written, flushed to disk and renamed over the target (or linked to it, when an
// existing file must never be replaced), then the folder is flushed so that the new name survives
// a crash. The target thus holds either all of its old bytes or all of the new. The steps sit
// behind an interface, one backend per OS; tests install steps that wrap the system's to fail one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/temporary_file.h"
#include "volume/image.h"

namespace host {

enum class LinkOutcome { Linked, Exists, Failed };

class ReplaceSteps {
 public:
  virtual ~ReplaceSteps() = default;
  // The file a name leads to (a symbolic link is followed, so the link stays a link).
  virtual std::string Resolve(const std::string& path) = 0;
  // Creates the empty `temporary` file in `folder`, kept open: with the permissions, owner and
  // group of `model` (those the system lets this user give it), or as any new file when `model`
  // is empty. A file made and not kept is removed with `temporary`.
  virtual bool Create(const std::string& folder, const std::string& model, TemporaryFile& temporary,
                      std::string& error) = 0;
  virtual bool Write(TemporaryFile& temporary, volume::ByteSpan bytes, std::string& error) = 0;
  // Flushes the file to disk and closes it.
  virtual bool Flush(TemporaryFile& temporary, std::string& error) = 0;
  // Renames the file to `path`, replacing what has that name.
  virtual bool Rename(TemporaryFile& temporary, const std::string& path, std::string& error) = 0;
  // Gives the file the name `path` unless something has it already (Exists), even something made
  // by another program an instant before.
  virtual LinkOutcome Link(TemporaryFile& temporary, const std::string& path, std::string& error) = 0;
  // Flushes the folder's entries to disk, so that a rename or link in it survives a crash.
  virtual bool SyncFolder(const std::string& folder, std::string& error) = 0;
};

// The operating system's own steps.
ReplaceSteps& SystemSteps();
// The steps every write takes: the system's unless others were installed (nullptr puts the
// system's back). Only tests install any.
ReplaceSteps& InstalledSteps();
void InstallSteps(ReplaceSteps* steps);

enum class Placement {
  NewName,         // an existing file of that name is never replaced (Exists)
  Replace,         // whatever has the name is replaced
  ReplaceInPlace,  // the file the name leads to is replaced, keeping its permissions, owner, group
};

class HeldImage;

enum class WriteOutcome {
  Written,
  Exists,     // NewName found the name taken: nothing written
  Changed,    // the held image changed meanwhile: nothing written
  Failed,     // the target is as it was, and no temporary file is left
  NotSynced,  // the target holds the new bytes, but its folder could not be flushed to disk (said
              // in `error`)
};
// Writes `bytes` to `path` by `steps`, in pieces of `pieceBytes`. With `held`, the image must still
// be as it was read (`original`) just before the rename, or nothing is written (Changed).
WriteOutcome WriteSafely(const std::string& path, volume::ByteSpan bytes, Placement placement, ReplaceSteps& steps,
                         std::string& error, HeldImage* held = nullptr, volume::ByteSpan original = {},
                         std::size_t pieceBytes = 64 * 1024);

// An image held against other runs of trovik-cli from before it is read until it is replaced.
// On POSIX an exclusive flock on the image file itself; since a change replaces that file by
// rename, the name is checked, once the lock is had, to still lead to the file locked (otherwise
// another run has just replaced it, and the new file is locked in turn). On Windows, which renames
// over no open file, a named mutex that stands for the image's path. Runs that change the same
// image therefore take turns, each seeing the changes before it. Programs that take no lock, and
// file systems without locks, are met by a last check before the rename: the name must still lead
// to the file that was read, holding the bytes that were read.
class HeldImage {
 public:
  virtual ~HeldImage() = default;
  // The number of names (hard links) the file has.
  virtual unsigned Links() const = 0;
  // The name of the file's owner, or of its group, when a new file made by this user cannot be
  // given it; empty when it can be kept.
  virtual std::string OwnerLost() const = 0;
  virtual std::string GroupLost() const = 0;
  // The file system gave no lock; only the last check guards the image.
  virtual bool Unlocked() const = 0;
  // Whether the name still leads to the file held, and that file still holds `bytes`.
  virtual bool Unchanged(const std::string& path, volume::ByteSpan bytes) = 0;
  // Called just before the rename.
  virtual void BeforeRename() = 0;
};

enum class HoldOutcome { Held, Changing, Failed };
// Told once, when a run has waited half a second for another run that changes the image: who that
// is, as "pid 1234" ("pid 1234, stopped" when that process is stopped), or "" when it cannot be
// told (a program other than trovik-cli holding the lock, or a file system that keeps no note).
using WaitingNotice = std::function<void(const std::string& holder)>;
// Waits until no other run changes the image at `path` (the file it leads to), then holds it.
// Changing when the name kept leading to other files (other runs replacing it over and over).
// While it holds the image, the run's process id can be told to the runs that wait for it.
HoldOutcome HoldImage(const std::string& path, std::unique_ptr<HeldImage>& held, std::string& error,
                      const WaitingNotice& waiting = {});

// Whether the file is marked read-only: no write permission bit at all on POSIX (root too), the
// read-only attribute on Windows.
bool IsReadOnly(const std::string& path);

}  // namespace host
