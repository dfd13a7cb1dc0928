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
  // Creates an empty temporary file in `folder` with the permissions of `model`, kept open.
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

// Whether the file is marked read-only: no write permission bit at all on POSIX (root too), the
// read-only attribute on Windows.
bool IsReadOnly(const std::string& path);

// Replaces the file `path` leads to with `bytes`, writing in pieces of `pieceBytes`; on any
// failure the file is left as it was and no temporary file remains.
bool ReplaceFile(const std::string& path, volume::ByteSpan bytes, ReplaceSteps& steps, std::string& error,
                 std::size_t pieceBytes = 64 * 1024);

}  // namespace host
