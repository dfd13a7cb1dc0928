// The order of the steps, the same on every OS.
#include "cli/replace_steps.h"

#include <algorithm>

#include "cli/host_files.h"

namespace host {

ReplaceOutcome ReplaceFile(const std::string& path, volume::ByteSpan bytes, ReplaceSteps& steps, std::string& error,
                           HeldImage* held, volume::ByteSpan original, std::size_t pieceBytes) {
  const std::string target = steps.Resolve(path);
  std::string temporary;
  if (!steps.Create(FolderOf(target), target, temporary, error)) {
    steps.Discard(temporary);
    return ReplaceOutcome::Failed;
  }
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t piece = std::min(pieceBytes, bytes.size() - done);
    if (!steps.Write(bytes.subspan(done, piece), error)) {
      steps.Discard(temporary);
      return ReplaceOutcome::Failed;
    }
    done += piece;
  }
  if (!steps.Flush(error)) {
    steps.Discard(temporary);
    return ReplaceOutcome::Failed;
  }
  if (held != nullptr) {
    if (!held->Unchanged(target, original)) {
      steps.Discard(temporary);
      return ReplaceOutcome::Changed;
    }
    held->BeforeRename();
  }
  if (!steps.Rename(temporary, target, error)) {
    steps.Discard(temporary);
    return ReplaceOutcome::Failed;
  }
  return ReplaceOutcome::Replaced;
}

}  // namespace host
