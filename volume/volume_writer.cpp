// Volume changes over the raw 26-byte directory records, so that what a change does not touch
// keeps every byte it had (Filer flags, fields we do not interpret).
#include "volume/volume_writer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "format/names.h"
#include "volume/counted.h"

namespace volume {

namespace {

using Record = std::array<std::uint8_t, DirectoryEntryBytes>;

int First(const Record& record) { return Get16(record, FirstBlockField); }
int Next(const Record& record) { return Get16(record, NextBlockField); }
bool BadBlocks(const Record& record) { return KindOf(Get16(record, KindField)) == BadKind; }
std::string NameOf(const Record& record) {
  int storedLength = 0;
  return StoredName(record, MaxFileNameLength, storedLength);
}

std::uint8_t* DirectoryArea(Bytes& volume) { return volume.data() + DirectoryFirstBlock * BlockBytes; }

// The directory as records: the volume entry and the file entries its count covers, with the
// directory as it was read, whose slots past the new count a change keeps as they were.
struct Records {
  Record volumeEntry{};
  std::vector<Record> files;
  std::vector<std::uint8_t> area;
  Directory directory;
};

Record RecordAt(const std::uint8_t* area, int slot) {
  Record record{};
  const std::uint8_t* at = area + static_cast<std::size_t>(slot) * DirectoryEntryBytes;
  std::copy(at, at + DirectoryEntryBytes, record.begin());
  return record;
}

// An empty slot inside the count is no file: a change (only ever a forced one) drops it.
bool EmptyRecord(const Record& record) { return record[NameField] == 0 && First(record) == 0 && Next(record) == 0; }

constexpr std::size_t DirectoryAreaBytes = (DirectoryEndBlock - DirectoryFirstBlock) * BlockBytes;

Records ReadRecords(const Bytes& volume) {
  Records records;
  const std::uint8_t* area = volume.data() + DirectoryFirstBlock * BlockBytes;
  records.area.assign(area, area + DirectoryAreaBytes);
  std::copy(area, area + DirectoryEntryBytes, records.volumeEntry.begin());
  const int count = std::clamp(Get16(records.volumeEntry, FileCountField), 0, MaxFiles);
  for (int slot = 1; slot <= count; ++slot) {
    const Record record = RecordAt(area, slot);
    if (!EmptyRecord(record)) records.files.push_back(record);
  }
  records.directory = *ReadDirectory(volume);
  return records;
}

std::string Blocks(int first, int next) {
  return next - first == 1 ? "block " + std::to_string(first)
                           : "blocks " + std::to_string(first) + "-" + std::to_string(next - 1);
}

// The files take the first slots, in block order, under the new count. The slots that were past
// the old count keep what they held, as the p-System leaves them, so that an entry there is still
// there to be got; the slots a smaller count frees are zeroed, so that no entry this change removed
// lingers where a reader might take it for a file. The notices tell of every entry past the old
// count that a file now takes the slot of.
std::vector<std::string> WriteRecords(Bytes& volume, Records records) {
  std::stable_sort(records.files.begin(), records.files.end(),
                   [](const Record& a, const Record& b) { return First(a) < First(b); });
  const int oldCount = std::clamp(Get16(records.volumeEntry, FileCountField), 0, MaxFiles);
  const int newCount = static_cast<int>(records.files.size());
  Put16(records.volumeEntry, FileCountField, newCount);
  std::vector<std::uint8_t> area = records.area;
  std::copy(records.volumeEntry.begin(), records.volumeEntry.end(), area.begin());
  std::fill(area.begin() + static_cast<std::ptrdiff_t>((newCount + 1) * DirectoryEntryBytes),
            area.begin() + static_cast<std::ptrdiff_t>(std::max(oldCount, newCount) + 1) * DirectoryEntryBytes, 0);
  for (std::size_t i = 0; i < records.files.size(); ++i) {
    std::copy(records.files[i].begin(), records.files[i].end(),
              area.begin() + static_cast<std::ptrdiff_t>((i + 1) * DirectoryEntryBytes));
  }
  std::vector<std::string> notices;
  for (const DirectoryEntry& past : records.directory.pastCount) {
    const auto at = static_cast<std::ptrdiff_t>(past.slot) * DirectoryEntryBytes;
    if (!std::equal(area.begin() + at, area.begin() + at + DirectoryEntryBytes, records.area.begin() + at)) {
      notices.push_back("entry " + std::to_string(past.slot) + ", past the file count, held " + past.name + " (" +
                        Blocks(past.firstBlock, past.nextBlock) + "); a file now takes its slot");
    }
  }
  std::copy(area.begin(), area.end(), DirectoryArea(volume));
  const std::vector<std::string> dropped = KeepDuplicateInStep(volume, records.directory);
  notices.insert(notices.end(), dropped.begin(), dropped.end());
  return notices;
}

int ImageBlocks(const Bytes& volume) { return static_cast<int>(volume.size() / BlockBytes); }

// The index of the record named `name` exactly, else of the only one equal ignoring case; -1.
int FindRecord(const Records& records, const std::string& name) {
  Directory directory;
  for (std::size_t i = 0; i < records.files.size(); ++i) {
    DirectoryEntry entry;
    entry.slot = static_cast<int>(i);
    entry.name = NameOf(records.files[i]);
    directory.entries.push_back(entry);
  }
  const DirectoryEntry* found = FindEntry(directory, name);
  return found == nullptr ? -1 : found->slot;
}

bool UsableVolume(const Bytes& volume, EditOutcome& outcome) {
  if (volume.size() < DirectoryEndBlock * BlockBytes || volume.size() % BlockBytes != 0) {
    outcome = {EditFailure::BadDirectory, "not a volume of whole blocks with a directory"};
    return false;
  }
  return true;
}

EditOutcome Fail(EditFailure failure, std::string message) { return {failure, std::move(message)}; }

// The text with every old name that stands as a word (after a space or at the start, before a
// space, "(" or the end) replaced by its new name.
std::string Renamed(std::string text, const std::map<std::string, std::string>& renamed) {
  for (const auto& [from, to] : renamed) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      const std::size_t end = at + from.size();
      const bool word = (at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ');
      if (word) {
        text.replace(at, from.size(), to);
        at += to.size();
      } else {
        ++at;
      }
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> KeepDuplicateInStep(Bytes& volume, const Directory& asRead) {
  if (!asRead.Duplicated() || volume.size() < DuplicateDirectoryEndBlock * BlockBytes) return {};
  const std::uint8_t* first = volume.data() + DirectoryFirstBlock * BlockBytes;
  std::copy(first, first + DirectoryAreaBytes, volume.data() + DirectoryEndBlock * BlockBytes);
  std::vector<std::string> notices;
  for (const DirectoryEntry& entry : asRead.duplicateOnly) {
    notices.push_back(entry.name + " (" + Blocks(entry.firstBlock, entry.nextBlock) +
                      "), listed only by the duplicate directory in blocks 6-9, is no longer listed: both copies "
                      "now hold blocks 2-5's directory");
  }
  return notices;
}

EditOutcome NewVolume(std::string_view name, int blocks, std::uint16_t date, Bytes& volume) {
  const std::string stored = VolumeFileName(name);
  if (std::string why = VolumeNameProblem(stored); !why.empty()) return Fail(EditFailure::BadName, why);
  if (blocks < MinVolumeBlocks || blocks > MaxVolumeBlocks) {
    return Fail(EditFailure::BadFile, "a volume has " + std::to_string(MinVolumeBlocks) + " to " +
                                          std::to_string(MaxVolumeBlocks) + " blocks, not " + std::to_string(blocks));
  }
  Bytes made(static_cast<std::size_t>(blocks) * BlockBytes, 0);
  const std::span<std::uint8_t> entry(DirectoryArea(made), DirectoryEntryBytes);
  Put16(entry, NextBlockField, DirectoryEndBlock);
  PutStoredName(entry, stored, MaxVolumeNameLength);
  Put16(entry, VolumeBlocksField, blocks);
  Put16(entry, VolumeDateField, date);
  volume = std::move(made);
  return {};
}

EditOutcome PutFile(Bytes& volume, const NewFile& file, Placement placement, bool replace) {
  EditOutcome outcome;
  if (!UsableVolume(volume, outcome)) return outcome;
  const std::string name = VolumeFileName(file.name);
  if (std::string why = FileNameProblem(name); !why.empty()) return Fail(EditFailure::BadName, why);
  if (file.contents.empty()) {
    return Fail(EditFailure::BadFile,
                name + " is empty: a p-System file holds at least one byte (a TEXT file, one page)");
  }
  Records records = ReadRecords(volume);
  if (const int existing = FindRecord(records, name); existing >= 0) {
    if (BadBlocks(records.files[static_cast<std::size_t>(existing)])) {
      return Fail(EditFailure::NameTaken, NameOf(records.files[static_cast<std::size_t>(existing)]) +
                                              " marks bad blocks; no file replaces it (put it under another name)");
    }
    if (!replace) return Fail(EditFailure::NameTaken, name + " is already on the volume (--force replaces it)");
    records.files.erase(records.files.begin() + existing);
  }
  if (records.files.size() >= static_cast<std::size_t>(MaxFiles)) {
    return Fail(EditFailure::DirectoryFull, "the directory is full (77 files)");
  }
  const int needed = static_cast<int>((file.contents.size() + BlockBytes - 1) / BlockBytes);
  // What no file may be given: the listed files, the files only a differing duplicate directory
  // lists (either copy may be the right one), and bad blocks wherever they are listed. The entries
  // past the count that keep their slots are spared too, unless nothing else holds the file: the
  // p-System counts their blocks as free.
  const Directory& directory = records.directory;
  std::vector<std::pair<int, int>> taken;
  for (const Record& record : records.files) taken.emplace_back(First(record), Next(record));
  for (const DirectoryEntry& entry : directory.duplicateOnly) taken.emplace_back(entry.firstBlock, entry.nextBlock);
  std::vector<std::pair<int, int>> spared;
  for (const DirectoryEntry& entry : directory.pastCount) {
    (entry.kind == BadKind ? taken : spared).emplace_back(entry.firstBlock, entry.nextBlock);
  }
  auto choose = [&](const std::vector<FreeGap>& gaps, int& largest) -> std::optional<FreeGap> {
    std::optional<FreeGap> chosen;
    largest = 0;
    for (const FreeGap& gap : gaps) {
      const int size = gap.nextBlock - gap.firstBlock;
      if (placement == Placement::BestFit && size > largest) chosen = gap;
      if (placement == Placement::FirstFit && !chosen && size >= needed) chosen = gap;
      largest = std::max(largest, size);
    }
    if (chosen && chosen->nextBlock - chosen->firstBlock < needed) chosen.reset();
    return chosen;
  };
  // The blocks a change may use: those of the volume, never the image's unused blocks past it.
  const int volumeBlocks = UsableBlocks(directory, ImageBlocks(volume));
  std::vector<std::pair<int, int>> all = taken;
  all.insert(all.end(), spared.begin(), spared.end());
  int largest = 0;
  std::optional<FreeGap> chosen = choose(GapsBetween(directory.FilesStart(), volumeBlocks, all), largest);
  if (!chosen) chosen = choose(GapsBetween(directory.FilesStart(), volumeBlocks, taken), largest);
  if (!chosen) {
    return Fail(EditFailure::NoRoom,
                name + " needs " + Counted(needed, "block") + "; the largest gap is " + Counted(largest, "block"));
  }
  const int first = chosen->firstBlock;
  const int next = first + needed;
  for (const DirectoryEntry& entry : directory.pastCount) {
    if (entry.firstBlock < next && first < entry.nextBlock) {
      outcome.notices.push_back("entry " + std::to_string(entry.slot) + ", past the file count, held " + entry.name +
                                " (" + Blocks(entry.firstBlock, entry.nextBlock) + "); " + name + " now takes " +
                                Blocks(std::max(first, entry.firstBlock), std::min(next, entry.nextBlock)) +
                                " of them, as no other gap holds it");
    }
  }
  Bytes changed = volume;
  // The last block's tail is zeroed: nothing of what the blocks held before is left behind.
  const std::size_t start = static_cast<std::size_t>(first) * BlockBytes;
  std::fill(changed.begin() + static_cast<std::ptrdiff_t>(start),
            changed.begin() + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(needed) * BlockBytes), 0);
  std::copy(file.contents.begin(), file.contents.end(), changed.begin() + static_cast<std::ptrdiff_t>(start));
  Record record{};
  Put16(record, FirstBlockField, first);
  Put16(record, NextBlockField, next);
  Put16(record, KindField, file.kind);
  PutStoredName(record, name, MaxFileNameLength);
  Put16(record, LastBlockBytesField,
        static_cast<int>(file.contents.size() - static_cast<std::size_t>(needed - 1) * BlockBytes));
  Put16(record, FileDateField, file.date);
  records.files.push_back(record);
  const std::vector<std::string> notices = WriteRecords(changed, records);
  outcome.notices.insert(outcome.notices.end(), notices.begin(), notices.end());
  volume = std::move(changed);
  return outcome;
}

EditOutcome RemoveFile(Bytes& volume, std::string_view name) {
  EditOutcome outcome;
  if (!UsableVolume(volume, outcome)) return outcome;
  Records records = ReadRecords(volume);
  const int index = FindRecord(records, std::string(name));
  if (index < 0) return Fail(EditFailure::NotFound, "no file " + std::string(name) + " on the volume");
  records.files.erase(records.files.begin() + index);
  outcome.notices = WriteRecords(volume, records);
  return outcome;
}

EditOutcome RenameFile(Bytes& volume, std::string_view oldName, std::string_view newName) {
  EditOutcome outcome;
  if (!UsableVolume(volume, outcome)) return outcome;
  const std::string stored = VolumeFileName(newName);
  if (std::string why = FileNameProblem(stored); !why.empty()) return Fail(EditFailure::BadName, why);
  Records records = ReadRecords(volume);
  const int index = FindRecord(records, std::string(oldName));
  if (index < 0) return Fail(EditFailure::NotFound, "no file " + std::string(oldName) + " on the volume");
  const int taken = FindRecord(records, stored);
  if (taken >= 0 && taken != index) return Fail(EditFailure::NameTaken, stored + " is already on the volume");
  PutStoredName(records.files[static_cast<std::size_t>(index)], stored, MaxFileNameLength);
  outcome.notices = WriteRecords(volume, records);
  return outcome;
}

EditOutcome Crunch(Bytes& volume, int* moved) {
  EditOutcome outcome;
  if (!UsableVolume(volume, outcome)) return outcome;
  Records records = ReadRecords(volume);
  std::stable_sort(records.files.begin(), records.files.end(),
                   [](const Record& a, const Record& b) { return First(a) < First(b); });
  const int blocks = UsableBlocks(records.directory, ImageBlocks(volume));
  const int filesStart = records.directory.FilesStart();
  const Record* previous = nullptr;
  for (const Record& record : records.files) {
    // A refusal names what is wrong: crunching cannot move a file whose blocks make no sense.
    std::string why;
    if (Next(record) <= First(record)) {
      why =
          " has no blocks: it says blocks " + std::to_string(First(record)) + " to " + std::to_string(Next(record) - 1);
    } else if (First(record) < filesStart || Next(record) > blocks) {
      why = " lies outside the volume's blocks " + std::to_string(filesStart) + "-" + std::to_string(blocks - 1) +
            ": " + Blocks(First(record), Next(record));
    } else if (previous != nullptr && First(record) < Next(*previous)) {
      why = " (" + Blocks(First(record), Next(record)) + ") lies over " + NameOf(*previous) + " (" +
            Blocks(First(*previous), Next(*previous)) + ")";
    }
    if (!why.empty()) return Fail(EditFailure::BadDirectory, NameOf(record) + why + "; not crunched");
    previous = &record;
  }
  // Bad-block files mark blocks that must never hold a file: they stay where they are, and the
  // others are packed around them. The files past the count, and those only a differing duplicate
  // directory lists, are spared so that they can still be got, unless a listed file already lies
  // over them: then they are no longer whole, and a file moved there is told.
  std::vector<std::pair<int, int>> fixed;
  for (const Record& record : records.files) {
    if (BadBlocks(record)) fixed.emplace_back(First(record), Next(record));
  }
  std::vector<DirectoryEntry> unlisted = records.directory.pastCount;
  unlisted.insert(unlisted.end(), records.directory.duplicateOnly.begin(), records.directory.duplicateOnly.end());
  std::vector<DirectoryEntry> overlaid;
  for (const DirectoryEntry& entry : unlisted) {
    const bool underFile = std::any_of(records.files.begin(), records.files.end(), [&](const Record& file) {
      return entry.firstBlock < Next(file) && First(file) < entry.nextBlock;
    });
    if (underFile && entry.kind != BadKind) {
      overlaid.push_back(entry);
    } else {
      fixed.emplace_back(entry.firstBlock, entry.nextBlock);
    }
  }
  std::sort(fixed.begin(), fixed.end());
  // The lowest place from `from` where `length` blocks cross no fixed range.
  auto placeFrom = [&](int from, int length) {
    for (const auto& [first, next] : fixed) {
      if (first < from + length && from < next) from = next;
    }
    return from;
  };
  Bytes changed = volume;
  int to = filesStart;
  int count = 0;
  for (Record& record : records.files) {
    const int length = Next(record) - First(record);
    if (BadBlocks(record)) continue;
    // Files keep their order and only move down, so the copy never reads a block it has already
    // overwritten: the place found is never above where the file lies, whose blocks cross no fixed one.
    const int place = placeFrom(to, length);
    if (place != First(record)) {
      std::copy(changed.begin() + static_cast<std::ptrdiff_t>(First(record) * BlockBytes),
                changed.begin() + static_cast<std::ptrdiff_t>(Next(record) * BlockBytes),
                changed.begin() + static_cast<std::ptrdiff_t>(place * BlockBytes));
      Put16(record, FirstBlockField, place);
      Put16(record, NextBlockField, place + length);
      ++count;
    }
    to = place + length;
  }
  // Every block of the volume that no file holds and no fixed range keeps is zeroed.
  std::vector<bool> kept(static_cast<std::size_t>(blocks), false);
  for (const Record& record : records.files) {
    for (int b = First(record); b < Next(record); ++b) kept[static_cast<std::size_t>(b)] = true;
  }
  for (const auto& [first, next] : fixed) {
    for (int b = first; b < std::min(next, blocks); ++b) kept[static_cast<std::size_t>(b)] = true;
  }
  for (int b = filesStart; b < blocks; ++b) {
    if (!kept[static_cast<std::size_t>(b)]) {
      std::fill_n(changed.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(b) * BlockBytes), BlockBytes,
                  0);
    }
  }
  for (const DirectoryEntry& entry : overlaid) {
    outcome.notices.push_back(entry.name + " (" + Blocks(entry.firstBlock, entry.nextBlock) +
                              "), past the file count or listed only by the duplicate directory, already lay "
                              "partly under listed files; crunching did not spare it");
  }
  const std::vector<std::string> notices = WriteRecords(changed, records);
  outcome.notices.insert(outcome.notices.end(), notices.begin(), notices.end());
  volume = std::move(changed);
  if (moved != nullptr) *moved = count;
  return outcome;
}

StoredFiles ReadStoredFiles(ByteSpan volume) {
  StoredFiles files;
  const std::optional<Directory> directory = ReadDirectory(volume);
  if (!directory) return files;
  const ByteSpan area = volume.subspan(DirectoryFirstBlock * BlockBytes);
  for (const DirectoryEntry& entry : directory->entries) {
    // An empty slot inside the count holds no file (and a forced change drops it).
    if (entry.Empty()) continue;
    StoredFile file;
    file.kindWord = Get16(area, static_cast<std::size_t>(entry.slot) * DirectoryEntryBytes + KindField);
    file.date = entry.dateWord;
    const ByteSpan bytes = FileBytes(volume, entry);
    file.bytes.assign(bytes.begin(), bytes.end());
    files.emplace(entry.name, std::move(file));
  }
  return files;
}

std::vector<std::string> VerifyChange(ByteSpan before, ByteSpan after, const StoredFiles& expected,
                                      const std::map<std::string, std::string>& renamed) {
  std::vector<std::string> problems;
  const int blocks = static_cast<int>(after.size() / BlockBytes);
  const std::optional<Directory> afterDirectory = ReadDirectory(after);
  if (!afterDirectory) return {"the changed volume has no directory"};
  std::multiset<std::string> known;
  if (const std::optional<Directory> beforeDirectory = ReadDirectory(before)) {
    for (const DirectoryProblem& problem : CheckDirectory(*beforeDirectory, blocks)) {
      if (problem.note) continue;
      known.insert(Renamed(problem.name, renamed) + ": " + Renamed(problem.message, renamed));
    }
  }
  for (const DirectoryProblem& problem : CheckDirectory(*afterDirectory, blocks)) {
    if (problem.note) continue;
    const std::string line = problem.name + ": " + problem.message;
    if (auto it = known.find(line); it != known.end()) {
      known.erase(it);
    } else {
      problems.push_back(line);
    }
  }
  // Two files of one name are a problem the check tells, and so one the diff above has caught
  // when the change made it.
  const StoredFiles actual = ReadStoredFiles(after);
  for (const auto& [name, file] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      problems.push_back(name + " is missing");
    } else if (!(found->second == file)) {
      problems.push_back(name + " does not read back as written");
    }
  }
  for (const auto& entry : actual) {
    if (expected.count(entry.first) == 0) problems.push_back(entry.first + " should not be there");
  }
  return problems;
}

}  // namespace volume
