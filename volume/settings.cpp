// Setting the directory's fields in place, in both copies of a duplicated directory.
#include "volume/settings.h"

#include <algorithm>

#include "format/directory_layout.h"
#include "format/names.h"

namespace volume {

namespace {

// The 26 bytes of directory slot `slot`.
std::span<std::uint8_t> EntryAt(Bytes& volume, int slot) {
  return std::span<std::uint8_t>(volume).subspan(
      DirectoryFirstBlock * BlockBytes + static_cast<std::size_t>(slot) * DirectoryEntryBytes, DirectoryEntryBytes);
}

// The second copy of a duplicated directory is made the first again, changed as it now is.
std::vector<std::string> KeepDuplicateInStep(Bytes& volume) {
  const std::optional<Directory> directory = ReadDirectory(volume);
  return directory ? KeepDuplicateInStep(volume, *directory) : std::vector<std::string>{};
}

bool HasDirectory(const Bytes& volume, EditOutcome& outcome) {
  if (volume.size() >= DirectoryEndBlock * BlockBytes) return true;
  outcome = {EditFailure::BadDirectory, "the volume is too short to hold a directory"};
  return false;
}

// The slot of the listed file `name` (as FindEntry finds it), or 0 with `outcome` telling why.
int SlotOf(const Bytes& volume, std::string_view name, EditOutcome& outcome) {
  if (!HasDirectory(volume, outcome)) return 0;
  const Directory directory = *ReadDirectory(volume);
  const DirectoryEntry* entry = FindEntry(directory, std::string(name));
  if (entry == nullptr) {
    outcome = {EditFailure::NotFound, "no file " + std::string(name) + " on the volume"};
    return 0;
  }
  return entry->slot;
}

}  // namespace

EditOutcome SetVolumeName(Bytes& volume, std::string_view name) {
  EditOutcome outcome;
  if (!HasDirectory(volume, outcome)) return outcome;
  const std::string stored = VolumeFileName(name);
  if (std::string why = VolumeNameProblem(stored); !why.empty()) return {EditFailure::BadName, why};
  PutStoredName(EntryAt(volume, 0), stored, MaxVolumeNameLength);
  outcome.notices = KeepDuplicateInStep(volume);
  return outcome;
}

EditOutcome SetVolumeDate(Bytes& volume, std::uint16_t date) {
  EditOutcome outcome;
  if (!HasDirectory(volume, outcome)) return outcome;
  Put16(EntryAt(volume, 0), VolumeDateField, date);
  outcome.notices = KeepDuplicateInStep(volume);
  return outcome;
}

EditOutcome SetFileKind(Bytes& volume, std::string_view name, int kind) {
  EditOutcome outcome;
  const int slot = SlotOf(volume, name, outcome);
  if (slot == 0) return outcome;
  const std::span<std::uint8_t> entry = EntryAt(volume, slot);
  Put16(entry, KindField, (Get16(entry, KindField) & ~0x0F) | KindOf(kind));
  outcome.notices = KeepDuplicateInStep(volume);
  return outcome;
}

EditOutcome SetFileDate(Bytes& volume, std::string_view name, std::uint16_t date) {
  EditOutcome outcome;
  const int slot = SlotOf(volume, name, outcome);
  if (slot == 0) return outcome;
  Put16(EntryAt(volume, slot), FileDateField, date);
  outcome.notices = KeepDuplicateInStep(volume);
  return outcome;
}

}  // namespace volume
