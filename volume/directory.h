// The p-System directory in blocks 2 to 5 of a block-order volume: reading it with every field
// bounded, the free space, and every problem a directory can hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/dates.h"
#include "format/directory_layout.h"
#include "format/kinds.h"
#include "volume/image.h"

namespace volume {

struct DirectoryEntry {
  int slot = 0;        // 1 for the first file entry
  std::string name;    // as stored, at most 15 characters read
  int nameLength = 0;  // the length byte as stored
  int kind = 0;        // bits 0-3 of the kind word
  int firstBlock = 0;
  int nextBlock = 0;
  int lastBlockBytes = 0;
  PDate date;
  std::uint16_t dateWord = 0;
  // (next - first - 1) x 512 + bytes in the last block; 0 for an entry whose blocks make no sense.
  std::int64_t Length() const;
  // A slot that holds no file: no name and no blocks.
  bool Empty() const { return nameLength == 0 && firstBlock == 0 && nextBlock == 0; }
};

struct Directory {
  std::string volumeName;  // at most 7 characters read
  int nameLength = 0;
  int firstBlock = 0;
  int directoryEnd = 0;
  int kind = 0;
  int blocks = 0;     // as the volume entry says
  int fileCount = 0;  // as the volume entry says
  PDate date;
  std::uint16_t dateWord = 0;
  std::vector<DirectoryEntry> entries;  // the first min(fileCount, 77) slots
  // Slots past the file count that still hold what looks like a live file: the p-System ignores
  // them and counts their blocks as free, yet their files are often still there to be read.
  std::vector<DirectoryEntry> pastCount;
  // With a duplicate directory: the first slot (0 for the volume entry) where the copy in blocks
  // 6-9 differs from blocks 2-5, and how many slots differ; -1 when they agree or there is none.
  // Only the volume entry and the slots inside the file count are compared: past the count the
  // system leaves whatever it left in each copy, and the copies of a healthy volume may differ.
  int duplicateDiffers = -1;
  int duplicateDifferences = 0;
  // Files the duplicate directory lists inside its own count that the first copy does not (same
  // name and blocks): a forced change treats their blocks as taken, and says it drops them.
  std::vector<DirectoryEntry> duplicateOnly;
  bool Duplicated() const { return directoryEnd == DuplicateDirectoryEndBlock; }
  // The first block a file may take: after the directory and its copy.
  int FilesStart() const { return Duplicated() ? DuplicateDirectoryEndBlock : DirectoryEndBlock; }
};

// Reads blocks 2 to 5 of a block-order volume; empty when the volume is too short to hold them.
// Every slot is read on its own, whatever the others hold. `volume` may be the start of an image
// of `imageBlocks` blocks (at least its first 10), when no file is to be read.
std::optional<Directory> ReadDirectory(ByteSpan volume, int imageBlocks = -1);

struct DirectoryProblem {
  int slot = 0;      // 0 for the volume entry
  std::string name;  // the entry's name as stored
  std::string message;
  bool disqualifying = false;  // a directory with such a problem is not taken as one when judging order
  bool fatal = false;          // the volume entry cannot be read: there is no volume to read at all
  // Something odd that does no harm, such as a removed file's entry left past the file count: told
  // on request, never damage, never a reason to refuse a change or to fail.
  bool note = false;
};

// Whether any of the problems is damage rather than a note.
bool Damaged(const std::vector<DirectoryProblem>& problems);

// The blocks of the volume that can be read: as many as the volume entry says, at most the
// image's. Blocks of the image past the volume's count are unused.
int UsableBlocks(const Directory& directory, int imageBlocks);

// Every problem in the directory of a volume in an image of `imageBlocks` blocks, in slot order.
std::vector<DirectoryProblem> CheckDirectory(const Directory& directory, int imageBlocks);

// How much of a directory must be sound for it to count as one: all of it, or, to find the
// directory that is then read entry by entry with every problem told, only the volume entry.
enum class Strictness { WholeDirectory, VolumeEntry };

// Empty when the directory is a plausible p-System directory for a volume of `volumeBlocks` blocks,
// otherwise the first reason it is not.
std::string JudgeDirectory(const Directory& directory, int volumeBlocks,
                           Strictness strictness = Strictness::WholeDirectory);

struct FreeGap {
  int firstBlock = 0;
  int nextBlock = 0;
};
// The gaps between files, and after the last one, that lie inside the usable blocks of the volume
// in an image of `imageBlocks` blocks. The p-System counts the blocks of entries past the file
// count as free; a change spares them where it can, so that their files can still be got.
std::vector<FreeGap> FreeGaps(const Directory& directory, int imageBlocks);
// The gaps in blocks `filesStart` to `volumeBlocks` - 1 that none of the `claimed` ranges (first,
// next) takes.
std::vector<FreeGap> GapsBetween(int filesStart, int volumeBlocks, std::vector<std::pair<int, int>> claimed);
int FreeBlocks(const Directory& directory, int imageBlocks);

// The entry whose name equals `name` exactly, else the only one equal ignoring letter case.
const DirectoryEntry* FindEntry(const Directory& directory, const std::string& name);

// The file's bytes: its blocks up to its length, clipped to the volume.
ByteSpan FileBytes(ByteSpan volume, const DirectoryEntry& entry);

// A file as far as a damaged directory lets it be read: its bytes that lie inside the volume, and
// what is wrong with it (its own problems, and the blocks other entries claim too), one line each.
struct FileReading {
  ByteSpan bytes;
  std::vector<std::string> warnings;
  bool readable = true;  // false when none of its blocks lie inside the volume
};
FileReading ReadFileOf(ByteSpan volume, const Directory& directory, const DirectoryEntry& entry);

}  // namespace volume
