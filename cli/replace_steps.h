// Putting new bytes in place of an existing image: written to a temporary file beside it, flushed
// to disk, then renamed over it, so that the image holds either all of the old bytes or all of
// the new. The steps sit behind an interface, one backend per OS; tests wrap it to fail a step.
#pragma once

#include <memory>
#include <string>

#include "volume/image.h"

namespace host {

class ReplaceSteps {
 public:
  virtual ~ReplaceSteps() = default;
  // The file a name leads to (a symbolic link is followed, so the link stays a link).
  virtual std::string Resolve(const std::string& path) = 0;
  // Creates an empty temporary file in `folder` with the permissions, owner and group of `model`
  // (those the system lets this user give it), kept open; a temporary file made and not kept is
  // removed. Every temporary file is one of host::TemporaryFile's.
  virtual bool Create(const std::string& folder, const std::string& model, std::string& temporary,
                      std::string& error) = 0;
  virtual bool Write(volume::ByteSpan bytes, std::string& error) = 0;
  // Flushes the temporary file to disk and closes it.
  virtual bool Flush(std::string& error) = 0;
  virtual bool Rename(const std::string& temporary, const std::string& path, std::string& error) = 0;
  // Closes and removes the temporary file after a failed step.
  virtual void Discard(const std::string& temporary) = 0;
};

// The operating system's own steps.
std::unique_ptr<ReplaceSteps> SystemReplaceSteps();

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
// Waits until no other run changes the image at `path` (the file it leads to), then holds it.
// Changing when the name kept leading to other files (other runs replacing it over and over).
HoldOutcome HoldImage(const std::string& path, std::unique_ptr<HeldImage>& held, std::string& error);

// Whether the file is marked read-only: no write permission bit at all on POSIX (root too), the
// read-only attribute on Windows.
bool IsReadOnly(const std::string& path);

enum class ReplaceOutcome { Replaced, Failed, Changed };
// Replaces the file `path` leads to with `bytes`, writing in pieces of `pieceBytes`; on any
// failure the file is left as it was and no temporary file remains. With `held`, the image must
// still be as it was read (`original`) just before the rename, or nothing is replaced (Changed).
ReplaceOutcome ReplaceFile(const std::string& path, volume::ByteSpan bytes, ReplaceSteps& steps, std::string& error,
                           HeldImage* held = nullptr, volume::ByteSpan original = {},
                           std::size_t pieceBytes = 64 * 1024);

}  // namespace host
