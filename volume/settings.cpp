// Setting the directory's fields in place, in both copies of a duplicated directory.
#include "volume/settings.h"

#include <algorithm>

namespace volume {

namespace {

constexpr std::size_t KindOffset = 4;
constexpr std::size_t VolumeNameOffset = 6;
constexpr std::size_t VolumeDateOffset = 20;
constexpr std::size_t FileDateOffset = 24;

std::uint8_t* EntryAt(Bytes& volume, int slot) {
  return volume.data() + DirectoryFirstBlock * BlockBytes + static_cast<std::size_t>(slot) * DirectoryEntryBytes;
}

void Put16(std::uint8_t* at, int value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The p-System writes both copies on every change; the second is made the first again.
void KeepDuplicateInStep(Bytes& volume) {
  const std::optional<Directory> directory = ReadDirectory(volume);
  if (!directory || !directory->Duplicated() || volume.size() < DuplicateDirectoryEndBlock * BlockBytes) return;
  const std::uint8_t* first = volume.data() + DirectoryFirstBlock * BlockBytes;
  std::copy(first, first + (DirectoryEndBlock - DirectoryFirstBlock) * BlockBytes,
            volume.data() + DirectoryEndBlock * BlockBytes);
}

// The slot of the listed file `name` (as FindEntry finds it), or 0 with `outcome` telling why.
int SlotOf(const Bytes& volume, std::string_view name, EditOutcome& outcome) {
  const std::optional<Directory> directory = ReadDirectory(volume);
  if (!directory) {
    outcome = {EditFailure::BadDirectory, "the volume is too short to hold a directory"};
    return 0;
  }
  const DirectoryEntry* entry = FindEntry(*directory, std::string(name));
  if (entry == nullptr) {
    outcome = {EditFailure::NotFound, "no file " + std::string(name) + " on the volume"};
    return 0;
  }
  return entry->slot;
}

bool HasDirectory(const Bytes& volume, EditOutcome& outcome) {
  if (volume.size() >= DirectoryEndBlock * BlockBytes) return true;
  outcome = {EditFailure::BadDirectory, "the volume is too short to hold a directory"};
  return false;
}

}  // namespace

EditOutcome SetVolumeName(Bytes& volume, std::string_view name) {
  EditOutcome outcome;
  if (!HasDirectory(volume, outcome)) return outcome;
  const std::string stored = VolumeFileName(name);
  if (std::string why = VolumeNameProblem(stored); !why.empty()) return {EditFailure::BadName, why};
  std::uint8_t* at = EntryAt(volume, 0) + VolumeNameOffset;
  std::fill(at, at + 1 + MaxVolumeNameLength, 0);
  at[0] = static_cast<std::uint8_t>(stored.size());
  std::copy(stored.begin(), stored.end(), at + 1);
  KeepDuplicateInStep(volume);
  return {};
}

EditOutcome SetVolumeDate(Bytes& volume, std::uint16_t date) {
  EditOutcome outcome;
  if (!HasDirectory(volume, outcome)) return outcome;
  Put16(EntryAt(volume, 0) + VolumeDateOffset, date);
  KeepDuplicateInStep(volume);
  return {};
}

EditOutcome SetFileKind(Bytes& volume, std::string_view name, int kind) {
  EditOutcome outcome;
  const int slot = SlotOf(volume, name, outcome);
  if (slot == 0) return outcome;
  std::uint8_t* at = EntryAt(volume, slot) + KindOffset;
  const int word = ((at[0] | at[1] << 8) & ~0x0F) | (kind & 0x0F);
  Put16(at, word);
  KeepDuplicateInStep(volume);
  return {};
}

EditOutcome SetFileDate(Bytes& volume, std::string_view name, std::uint16_t date) {
  EditOutcome outcome;
  const int slot = SlotOf(volume, name, outcome);
  if (slot == 0) return outcome;
  Put16(EntryAt(volume, slot) + FileDateOffset, date);
  KeepDuplicateInStep(volume);
  return {};
}

}  // namespace volume
