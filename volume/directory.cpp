// Reading and judging the p-System directory; every field is bounded before it is used.
#include "volume/directory.h"

#include <algorithm>

#include "format/names.h"
#include "volume/counted.h"

namespace volume {

namespace {

std::string DateProblem(const PDate& date) {
  if (date.state == DateState::Invalid) return "bad date";
  return {};
}

std::string Range(int first, int next) { return "blocks " + std::to_string(first) + "-" + std::to_string(next - 1); }

DirectoryEntry ReadEntry(ByteSpan area, int slot) {
  const ByteSpan raw = area.subspan(static_cast<std::size_t>(slot) * DirectoryEntryBytes, DirectoryEntryBytes);
  DirectoryEntry entry;
  entry.slot = slot;
  entry.firstBlock = Get16(raw, FirstBlockField);
  entry.nextBlock = Get16(raw, NextBlockField);
  entry.kind = KindOf(Get16(raw, KindField));
  entry.name = StoredName(raw, MaxFileNameLength, entry.nameLength);
  entry.lastBlockBytes = Get16(raw, LastBlockBytesField);
  entry.dateWord = static_cast<std::uint16_t>(Get16(raw, FileDateField));
  entry.date = DecodeDate(entry.dateWord);
  return entry;
}

bool SameFile(const DirectoryEntry& a, const DirectoryEntry& b) {
  return a.name == b.name && a.firstBlock == b.firstBlock && a.nextBlock == b.nextBlock;
}

// A slot past the file count looks like a live file when every field is one a file could have.
// One that repeats a live entry is what shifting the entries down leaves behind, not a lost file.
bool LooksLive(const DirectoryEntry& entry, const Directory& directory, int volumeBlocks) {
  if (!StoredNameSound(entry.name, entry.nameLength, MaxFileNameLength)) return false;
  if (entry.firstBlock < directory.FilesStart() || entry.nextBlock <= entry.firstBlock ||
      entry.nextBlock > volumeBlocks)
    return false;
  if (entry.lastBlockBytes < 1 || entry.lastBlockBytes > 512) return false;
  return std::none_of(directory.entries.begin(), directory.entries.end(),
                      [&](const DirectoryEntry& live) { return SameFile(live, entry); });
}

}  // namespace

std::int64_t DirectoryEntry::Length() const {
  if (nextBlock <= firstBlock) return 0;
  return static_cast<std::int64_t>(nextBlock - firstBlock - 1) * 512 + lastBlockBytes;
}

std::optional<Directory> ReadDirectory(ByteSpan volume, int imageBlocks) {
  if (imageBlocks < 0) imageBlocks = static_cast<int>(volume.size() / BlockBytes);
  if (volume.size() < DirectoryEndBlock * BlockBytes) return std::nullopt;
  const ByteSpan area =
      volume.subspan(DirectoryFirstBlock * BlockBytes, (DirectoryEndBlock - DirectoryFirstBlock) * BlockBytes);
  Directory directory;
  directory.firstBlock = Get16(area, FirstBlockField);
  directory.directoryEnd = Get16(area, NextBlockField);
  directory.kind = KindOf(Get16(area, KindField));
  directory.volumeName = StoredName(area, MaxVolumeNameLength, directory.nameLength);
  directory.blocks = Get16(area, VolumeBlocksField);
  directory.fileCount = Get16(area, FileCountField);
  directory.dateWord = static_cast<std::uint16_t>(Get16(area, VolumeDateField));
  directory.date = DecodeDate(directory.dateWord);
  const int slots = std::clamp(directory.fileCount, 0, MaxFiles);
  for (int slot = 1; slot <= slots; ++slot) directory.entries.push_back(ReadEntry(area, slot));
  if (directory.Duplicated() && volume.size() >= DuplicateDirectoryEndBlock * BlockBytes) {
    const ByteSpan copy = volume.subspan(DirectoryEndBlock * BlockBytes, area.size());
    for (int slot = 0; slot <= slots; ++slot) {
      const std::size_t at = static_cast<std::size_t>(slot) * DirectoryEntryBytes;
      if (!std::equal(area.begin() + static_cast<std::ptrdiff_t>(at),
                      area.begin() + static_cast<std::ptrdiff_t>(at + DirectoryEntryBytes),
                      copy.begin() + static_cast<std::ptrdiff_t>(at))) {
        if (directory.duplicateDiffers < 0) directory.duplicateDiffers = slot;
        ++directory.duplicateDifferences;
      }
    }
    if (directory.duplicateDiffers >= 0) {
      const int copySlots = std::clamp(Get16(copy, FileCountField), 0, MaxFiles);
      for (int slot = 1; slot <= copySlots; ++slot) {
        DirectoryEntry entry = ReadEntry(copy, slot);
        if (entry.Empty() || std::any_of(directory.entries.begin(), directory.entries.end(),
                                         [&](const DirectoryEntry& first) { return SameFile(first, entry); })) {
          continue;
        }
        directory.duplicateOnly.push_back(std::move(entry));
      }
    }
  }
  if (directory.fileCount <= MaxFiles) {
    const int volumeBlocks = UsableBlocks(directory, imageBlocks);
    for (int slot = slots + 1; slot <= MaxFiles; ++slot) {
      DirectoryEntry entry = ReadEntry(area, slot);
      // Removing files one after another can leave the same entry in several slots: one file.
      const bool repeated = std::any_of(directory.pastCount.begin(), directory.pastCount.end(),
                                        [&](const DirectoryEntry& earlier) { return SameFile(earlier, entry); });
      if (!repeated && LooksLive(entry, directory, volumeBlocks)) directory.pastCount.push_back(std::move(entry));
    }
  }
  return directory;
}

int UsableBlocks(const Directory& directory, int imageBlocks) {
  return std::clamp(directory.blocks, 0, std::max(imageBlocks, 0));
}

std::vector<DirectoryProblem> CheckDirectory(const Directory& directory, int imageBlocks) {
  std::vector<DirectoryProblem> problems;
  auto report = [&](int slot, const std::string& name, std::string message, bool disqualifying) {
    problems.push_back({slot, name, std::move(message), disqualifying, false});
  };
  // What makes the volume entry unreadable: without it there is no volume whose files could be read.
  auto fatal = [&](std::string message) {
    problems.push_back({0, directory.volumeName, std::move(message), true, true});
  };
  const std::string& volumeName = directory.volumeName;
  if (directory.firstBlock != 0) {
    fatal("volume entry starts at block " + std::to_string(directory.firstBlock) + ", not 0");
  }
  if (directory.directoryEnd != DirectoryEndBlock && directory.directoryEnd != DuplicateDirectoryEndBlock) {
    fatal("volume entry puts the end of the directory at block " + std::to_string(directory.directoryEnd) +
          ", not 6 (or 10 with a duplicate)");
  }
  if (directory.kind != 0) fatal("volume entry has kind " + std::to_string(directory.kind) + ", not 0");
  if (std::string why = StoredNameProblem(volumeName, directory.nameLength, MaxVolumeNameLength); !why.empty()) {
    fatal("volume " + why);
  }
  const int volumeBlocks = UsableBlocks(directory, imageBlocks);
  const int filesStart = directory.FilesStart();
  if (directory.blocks < filesStart || directory.blocks > MaxVolumeBlocks) {
    fatal("volume says " + Counted(directory.blocks, "block") + ", not " + std::to_string(filesStart) + " to " +
          std::to_string(MaxVolumeBlocks));
  } else if (directory.blocks > imageBlocks) {
    // The end of the volume is missing from the image: what lies inside can still be read.
    report(0, volumeName,
           "volume says " + std::to_string(directory.blocks) + " blocks, the image holds only " +
               std::to_string(imageBlocks) + ": " + Range(imageBlocks, directory.blocks) + " are missing",
           true);
  }
  if (directory.fileCount > MaxFiles) {
    fatal("bad file count " + std::to_string(directory.fileCount) + " (at most 77)");
  }
  if (std::string why = DateProblem(directory.date); !why.empty()) report(0, volumeName, "volume " + why, false);
  if (directory.Duplicated() && imageBlocks < DuplicateDirectoryEndBlock) {
    report(0, volumeName, "the duplicate directory in blocks 6-9 lies past the end of the image", true);
  } else if (directory.duplicateDiffers >= 0) {
    const int more = directory.duplicateDifferences - 1;
    report(0, volumeName,
           "the duplicate directory in blocks 6-9 differs from blocks 2-5 at " +
               (directory.duplicateDiffers == 0 ? std::string("the volume entry")
                                                : "entry " + std::to_string(directory.duplicateDiffers)) +
               (more > 0 ? " and " + std::to_string(more) + " more" : ""),
           true);
  }

  const DirectoryEntry* previous = nullptr;
  for (const DirectoryEntry& entry : directory.entries) {
    if (entry.Empty()) {
      report(entry.slot, entry.name,
             "file count " + std::to_string(directory.fileCount) + " does not match the entries: entry " +
                 std::to_string(entry.slot) + " is empty",
             true);
      continue;
    }
    const bool inside =
        entry.firstBlock >= filesStart && entry.nextBlock > entry.firstBlock && entry.nextBlock <= volumeBlocks;
    if (!inside) {
      report(entry.slot, entry.name,
             "out of range: " + Range(entry.firstBlock, entry.nextBlock) + " do not lie in blocks " +
                 std::to_string(filesStart) + "-" + std::to_string(volumeBlocks - 1),
             true);
    } else if (previous != nullptr && entry.firstBlock < previous->firstBlock) {
      report(entry.slot, entry.name,
             "out of order: " + Range(entry.firstBlock, entry.nextBlock) + " are listed after " + previous->name +
                 " (" + Range(previous->firstBlock, previous->nextBlock) + ")",
             true);
    } else if (previous != nullptr && entry.firstBlock < previous->nextBlock) {
      report(entry.slot, entry.name,
             "overlap: " + Range(entry.firstBlock, entry.nextBlock) + " start before the end of " + previous->name +
                 " (" + Range(previous->firstBlock, previous->nextBlock) + ")",
             true);
    }
    if (inside) previous = &entry;
    if (std::string why = StoredNameProblem(entry.name, entry.nameLength, MaxFileNameLength); !why.empty()) {
      report(entry.slot, entry.name, "bad " + why, true);
    }
    if (entry.lastBlockBytes < 1 || entry.lastBlockBytes > 512) {
      report(entry.slot, entry.name,
             "bad count: " + std::to_string(entry.lastBlockBytes) + " bytes in the last block (1 to 512)", true);
    }
    if (entry.date.state == DateState::Invalid) report(entry.slot, entry.name, "bad date", false);
    if (entry.date.state == DateState::BeingWritten) {
      report(entry.slot, entry.name, "dated year 100: the file was never closed", false);
    }
    // The p-System finds a file by its name ignoring case, so a second one of that name is lost.
    // The message names no slot, so that it stays the same when other entries move.
    for (const DirectoryEntry& other : directory.entries) {
      if (&other != &entry && !other.Empty() && SameNameIgnoringCase(other.name, entry.name)) {
        report(entry.slot, entry.name, "duplicate name: another file is named " + other.name, false);
        break;
      }
    }
  }
  // Told apart from the problems: the volume is as the p-System sees it, but a change would take
  // these blocks. The message names no count, so that it stays the same when the count changes.
  for (const DirectoryEntry& entry : directory.pastCount) {
    report(entry.slot, entry.name,
           "note: listed past the file count, so the p-System ignores this file and counts its " +
               Range(entry.firstBlock, entry.nextBlock) + " as free",
           false);
    problems.back().note = true;
  }
  return problems;
}

bool Damaged(const std::vector<DirectoryProblem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const DirectoryProblem& problem) { return !problem.note; });
}

std::string JudgeDirectory(const Directory& directory, int volumeBlocks, Strictness strictness) {
  for (const DirectoryProblem& problem : CheckDirectory(directory, volumeBlocks)) {
    if (!problem.disqualifying || (strictness == Strictness::VolumeEntry && !problem.fatal)) continue;
    if (problem.slot == 0) return problem.message;
    return "entry " + std::to_string(problem.slot) + ": " + problem.message;
  }
  return {};
}

std::vector<FreeGap> FreeGaps(const Directory& directory, int imageBlocks) {
  std::vector<std::pair<int, int>> claimed;
  for (const DirectoryEntry& entry : directory.entries) claimed.emplace_back(entry.firstBlock, entry.nextBlock);
  return GapsBetween(directory.FilesStart(), UsableBlocks(directory, imageBlocks), std::move(claimed));
}

std::vector<FreeGap> GapsBetween(int filesStart, int volumeBlocks, std::vector<std::pair<int, int>> claimed) {
  std::vector<std::pair<int, int>> used;
  for (const auto& [firstBlock, nextBlock] : claimed) {
    const int first = std::max(firstBlock, filesStart);
    const int next = std::min(nextBlock, volumeBlocks);
    if (next > first) used.emplace_back(first, next);
  }
  std::sort(used.begin(), used.end());
  std::vector<FreeGap> gaps;
  int from = filesStart;
  for (const auto& [first, next] : used) {
    if (first > from) gaps.push_back({from, first});
    from = std::max(from, next);
  }
  if (volumeBlocks > from) gaps.push_back({from, volumeBlocks});
  return gaps;
}

int FreeBlocks(const Directory& directory, int imageBlocks) {
  int free = 0;
  for (const FreeGap& gap : FreeGaps(directory, imageBlocks)) free += gap.nextBlock - gap.firstBlock;
  return free;
}

const DirectoryEntry* FindEntry(const Directory& directory, const std::string& name) {
  const DirectoryEntry* folded = nullptr;
  int foldedMatches = 0;
  for (const DirectoryEntry& entry : directory.entries) {
    if (entry.name == name) return &entry;
    if (SameNameIgnoringCase(entry.name, name)) {
      folded = &entry;
      ++foldedMatches;
    }
  }
  return foldedMatches == 1 ? folded : nullptr;
}

ByteSpan FileBytes(ByteSpan volume, const DirectoryEntry& entry) {
  const std::size_t start = static_cast<std::size_t>(entry.firstBlock) * BlockBytes;
  if (start >= volume.size() || entry.nextBlock <= entry.firstBlock) return {};
  // A bad count in the last block must not reach into the next file.
  const std::int64_t blocksLength = static_cast<std::int64_t>(entry.nextBlock - entry.firstBlock) * 512;
  const auto length = static_cast<std::size_t>(std::min(entry.Length(), blocksLength));
  return volume.subspan(start, std::min(length, volume.size() - start));
}

FileReading ReadFileOf(ByteSpan volume, const Directory& directory, const DirectoryEntry& entry) {
  FileReading reading;
  const int volumeBlocks = UsableBlocks(directory, static_cast<int>(volume.size() / BlockBytes));
  for (const DirectoryProblem& problem : CheckDirectory(directory, static_cast<int>(volume.size() / BlockBytes))) {
    if (problem.slot == entry.slot && problem.slot != 0) reading.warnings.push_back(problem.message);
  }
  const int first = std::max(entry.firstBlock, 0);
  const int next = std::min(entry.nextBlock, volumeBlocks);
  if (next <= first) {
    reading.readable = false;
    return reading;
  }
  // Another entry's claim is told to both files, whichever of them the check names. A live file is
  // told only of live ones: what lies past the count is no file to the p-System.
  const bool live = entry.slot <= static_cast<int>(directory.entries.size());
  auto claims = [&](const DirectoryEntry& other) {
    if (other.slot == entry.slot) return;
    const int from = std::max(first, other.firstBlock);
    const int to = std::min(next, other.nextBlock);
    if (from < to) reading.warnings.push_back(Range(from, to) + " are claimed by " + other.name + " too");
  };
  for (const DirectoryEntry& other : directory.entries) claims(other);
  if (!live) {
    for (const DirectoryEntry& other : directory.pastCount) claims(other);
  }
  DirectoryEntry inside = entry;
  inside.nextBlock = next;
  if (next < entry.nextBlock) inside.lastBlockBytes = 512;
  reading.bytes = FileBytes(volume.first(static_cast<std::size_t>(volumeBlocks) * BlockBytes), inside);
  return reading;
}

}  // namespace volume
