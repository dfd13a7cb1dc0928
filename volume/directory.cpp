// Reading and judging the p-System directory; every field is bounded before it is used.
#include "volume/directory.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace volume {

namespace {

int Get16(ByteSpan bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

std::string ReadName(ByteSpan entry, std::size_t at, int maxLength, int& storedLength) {
  storedLength = entry[at];
  const int length = std::min(storedLength, maxLength);
  return std::string(entry.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     entry.begin() + static_cast<std::ptrdiff_t>(at + 1 + static_cast<std::size_t>(length)));
}

// The Filer takes these apart as volume, size or wildcard syntax, so no stored name holds them.
bool LegalNameCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code <= 0x20 || code >= 0x7F) return false;
  return std::string_view(":=?,$[").find(c) == std::string_view::npos;
}

std::string Hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

// Why a name is not legal, or empty.
std::string NameProblem(const std::string& name, int storedLength, int maxLength) {
  if (storedLength < 1 || storedLength > maxLength) {
    return "name length " + std::to_string(storedLength) + " is not 1 to " + std::to_string(maxLength);
  }
  for (char c : name) {
    if (!LegalNameCharacter(c)) return "name holds the illegal character " + Hex(static_cast<unsigned char>(c));
  }
  return {};
}

std::string DateProblem(const PDate& date) {
  if (date.state == DateState::Invalid) return "bad date";
  return {};
}

std::string Range(int first, int next) { return "blocks " + std::to_string(first) + "-" + std::to_string(next - 1); }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

bool EmptySlot(const DirectoryEntry& entry) {
  return entry.nameLength == 0 && entry.firstBlock == 0 && entry.nextBlock == 0;
}

DirectoryEntry ReadEntry(ByteSpan area, int slot) {
  const ByteSpan raw = area.subspan(static_cast<std::size_t>(slot) * DirectoryEntryBytes, DirectoryEntryBytes);
  DirectoryEntry entry;
  entry.slot = slot;
  entry.firstBlock = Get16(raw, 0);
  entry.nextBlock = Get16(raw, 2);
  entry.kind = Get16(raw, 4) & 0x0F;
  entry.name = ReadName(raw, 6, MaxFileNameLength, entry.nameLength);
  entry.lastBlockBytes = Get16(raw, 22);
  entry.dateWord = static_cast<std::uint16_t>(Get16(raw, 24));
  entry.date = DecodeDate(entry.dateWord);
  return entry;
}

bool SameFile(const DirectoryEntry& a, const DirectoryEntry& b) {
  return a.name == b.name && a.firstBlock == b.firstBlock && a.nextBlock == b.nextBlock;
}

// A slot past the file count looks like a live file when every field is one a file could have.
// One that repeats a live entry is what shifting the entries down leaves behind, not a lost file.
bool LooksLive(const DirectoryEntry& entry, const Directory& directory, int volumeBlocks) {
  if (!NameProblem(entry.name, entry.nameLength, MaxFileNameLength).empty()) return false;
  if (entry.firstBlock < directory.FilesStart() || entry.nextBlock <= entry.firstBlock ||
      entry.nextBlock > volumeBlocks)
    return false;
  if (entry.lastBlockBytes < 1 || entry.lastBlockBytes > 512) return false;
  return std::none_of(directory.entries.begin(), directory.entries.end(),
                      [&](const DirectoryEntry& live) { return SameFile(live, entry); });
}

}  // namespace

PDate DecodeDate(std::uint16_t word) {
  PDate date;
  date.month = word & 0x0F;
  date.day = (word >> 4) & 0x1F;
  const int year = word >> 9;
  if (date.month == 0) return PDate{};
  if (year == 100) {
    date.state = DateState::BeingWritten;
    return date;
  }
  date.year = year < 40 ? 2000 + year : 1900 + year;
  const bool valid = year < 100 && IsCalendarDay({date.year, date.month, date.day});
  date.state = valid ? DateState::Valid : DateState::Invalid;
  return date;
}

bool IsCalendarDay(const CivilDate& date) {
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return false;
  return std::chrono::year_month_day{std::chrono::year{date.year},
                                     std::chrono::month{static_cast<unsigned>(date.month)},
                                     std::chrono::day{static_cast<unsigned>(date.day)}}
      .ok();
}

std::string EncodeDate(const CivilDate& date, std::uint16_t& word) {
  if (!IsCalendarDay(date)) return "no such day";
  if (date.year < 1940 || date.year > 2039) {
    return "the p-System reads years 1940 to 2039 only, not " + std::to_string(date.year);
  }
  const int year = date.year % 100;
  word = static_cast<std::uint16_t>(year << 9 | date.day << 4 | date.month);
  return {};
}

bool ParseDate(std::string_view text, CivilDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = 0; i < lengths[p]; ++i) {
      const char c = text[starts[p] + i];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  date = {parts[0], parts[1], parts[2]};
  return true;
}

std::string FormatDate(const PDate& date) {
  switch (date.state) {
    case DateState::None: return "";
    case DateState::BeingWritten: return "being written";
    case DateState::Invalid: return "bad date";
    case DateState::Valid: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string KindName(int kind) {
  static constexpr const char* kNames[] = {"untyped", "bad",  "code", "text",     "info",
                                           "data",    "graf", "foto", "securedir"};
  if (kind >= 0 && kind < 9) return kNames[kind];
  return "kind " + std::to_string(kind);
}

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
  directory.firstBlock = Get16(area, 0);
  directory.directoryEnd = Get16(area, 2);
  directory.kind = Get16(area, 4) & 0x0F;
  directory.volumeName = ReadName(area, 6, MaxVolumeNameLength, directory.nameLength);
  directory.blocks = Get16(area, 14);
  directory.fileCount = Get16(area, 16);
  directory.dateWord = static_cast<std::uint16_t>(Get16(area, 20));
  directory.date = DecodeDate(directory.dateWord);
  const int slots = std::clamp(directory.fileCount, 0, MaxFiles);
  for (int slot = 1; slot <= slots; ++slot) directory.entries.push_back(ReadEntry(area, slot));
  // The copy is compared slot by slot over every slot, the unused ones too, as both are written whole.
  if (directory.Duplicated() && volume.size() >= DuplicateDirectoryEndBlock * BlockBytes) {
    const ByteSpan copy = volume.subspan(DirectoryEndBlock * BlockBytes, area.size());
    for (int slot = 0; slot <= MaxFiles; ++slot) {
      const std::size_t at = static_cast<std::size_t>(slot) * DirectoryEntryBytes;
      if (!std::equal(area.begin() + static_cast<std::ptrdiff_t>(at),
                      area.begin() + static_cast<std::ptrdiff_t>(at + DirectoryEntryBytes),
                      copy.begin() + static_cast<std::ptrdiff_t>(at))) {
        if (directory.duplicateDiffers < 0) directory.duplicateDiffers = slot;
        ++directory.duplicateDifferences;
      }
    }
  }
  if (directory.fileCount <= MaxFiles) {
    const int volumeBlocks = UsableBlocks(directory, imageBlocks);
    for (int slot = slots + 1; slot <= MaxFiles; ++slot) {
      DirectoryEntry entry = ReadEntry(area, slot);
      if (LooksLive(entry, directory, volumeBlocks)) directory.pastCount.push_back(std::move(entry));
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
  if (std::string why = NameProblem(volumeName, directory.nameLength, MaxVolumeNameLength); !why.empty()) {
    fatal("volume " + why);
  }
  const int volumeBlocks = UsableBlocks(directory, imageBlocks);
  const int filesStart = directory.FilesStart();
  if (directory.blocks < filesStart || directory.blocks > MaxVolumeBlocks) {
    fatal("volume says " + std::to_string(directory.blocks) + " blocks, not " + std::to_string(filesStart) + " to " +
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
    if (EmptySlot(entry)) {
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
    if (std::string why = NameProblem(entry.name, entry.nameLength, MaxFileNameLength); !why.empty()) {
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
      if (&other != &entry && !EmptySlot(other) && SameNameIgnoringCase(other.name, entry.name)) {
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
  }
  return problems;
}

std::string JudgeDirectory(const Directory& directory, int volumeBlocks, Strictness strictness) {
  for (const DirectoryProblem& problem : CheckDirectory(directory, volumeBlocks)) {
    if (!problem.disqualifying || (strictness == Strictness::VolumeEntry && !problem.fatal)) continue;
    if (problem.slot == 0) return problem.message;
    return "entry " + std::to_string(problem.slot) + ": " + problem.message;
  }
  return {};
}

std::vector<FreeGap> FreeGaps(const Directory& directory, int imageBlocks, bool sparePastCount) {
  const int volumeBlocks = UsableBlocks(directory, imageBlocks);
  std::vector<std::pair<int, int>> used;
  std::vector<DirectoryEntry> claiming = directory.entries;
  if (sparePastCount) claiming.insert(claiming.end(), directory.pastCount.begin(), directory.pastCount.end());
  for (const DirectoryEntry& entry : claiming) {
    const int first = std::max(entry.firstBlock, directory.FilesStart());
    const int next = std::min(entry.nextBlock, volumeBlocks);
    if (next > first) used.emplace_back(first, next);
  }
  std::sort(used.begin(), used.end());
  std::vector<FreeGap> gaps;
  int from = directory.FilesStart();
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
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const DirectoryEntry* folded = nullptr;
  int foldedMatches = 0;
  for (const DirectoryEntry& entry : directory.entries) {
    if (entry.name == name) return &entry;
    if (lower(entry.name) == lower(name)) {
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
