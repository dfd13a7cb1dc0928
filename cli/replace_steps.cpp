// The order of the steps of a safe write, the same on every OS, and the steps installed for it.
#include "cli/replace_steps.h"

#include <algorithm>

#include "cli/host_files.h"

namespace host {

namespace {
ReplaceSteps* installed = nullptr;
}  // namespace

ReplaceSteps& InstalledSteps() { return installed != nullptr ? *installed : SystemSteps(); }

void InstallSteps(ReplaceSteps* steps) { installed = steps; }

WriteOutcome WriteSafely(const std::string& path, volume::ByteSpan bytes, Placement placement, ReplaceSteps& steps,
                         std::string& error, HeldImage* held, volume::ByteSpan original, std::size_t pieceBytes) {
  const bool inPlace = placement == Placement::ReplaceInPlace;
  const std::string target = inPlace ? steps.Resolve(path) : path;
  const std::string folder = FolderOf(target);
  TemporaryFile temporary;  // removed on every way out but the rename or link
  if (!steps.Create(folder, inPlace ? target : "", temporary, error)) return WriteOutcome::Failed;
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t piece = std::min(pieceBytes, bytes.size() - done);
    if (!steps.Write(temporary, bytes.subspan(done, piece), error)) return WriteOutcome::Failed;
    done += piece;
  }
  if (!steps.Flush(temporary, error)) return WriteOutcome::Failed;
  if (held != nullptr) {
    if (!held->Unchanged(target, original)) return WriteOutcome::Changed;
    held->BeforeRename();
  }
  if (placement == Placement::NewName) {
    switch (steps.Link(temporary, target, error)) {
      case LinkOutcome::Linked: break;
      case LinkOutcome::Exists: return WriteOutcome::Exists;
      case LinkOutcome::Failed: return WriteOutcome::Failed;
    }
  } else if (!steps.Rename(temporary, target, error)) {
    return WriteOutcome::Failed;
  }
  std::string reason;
  if (steps.SyncFolder(folder, reason)) return WriteOutcome::Written;
  error = "written, but its folder could not be flushed to disk (" + reason + ")";
  return WriteOutcome::NotSynced;
}

}  // namespace host
