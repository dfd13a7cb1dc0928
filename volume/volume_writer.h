// Changing a block-order p-System volume in memory: a new volume, putting, removing, renaming and
// crunching files, with names and dates checked as the p-System reads them. Every change is all or
// nothing: on failure the volume is left as it was.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "format/kinds.h"
#include "volume/directory.h"
#include "volume/image.h"

namespace volume {

constexpr int FloppyBlocks = BlockCount;
constexpr int LargeVolumeBlocks = 1600;

enum class EditFailure { None, BadName, BadFile, NameTaken, NotFound, NoRoom, DirectoryFull, BadDirectory };

struct EditOutcome {
  EditFailure failure = EditFailure::None;
  std::string message;
  // What a change that succeeded did beyond what was asked, one line each, for the user to be told:
  // an entry past the file count it overwrote, a file only the duplicate directory listed.
  std::vector<std::string> notices{};
  bool Ok() const { return failure == EditFailure::None; }
};

// An empty volume: boot blocks 0-1 zero, directory in blocks 2-5.
EditOutcome NewVolume(std::string_view name, int blocks, std::uint16_t date, Bytes& volume);

struct NewFile {
  std::string name;  // as given; upper-cased when stored
  int kind = DataKind;
  Bytes contents;  // as stored on the volume (a TEXT file already encoded)
  std::uint16_t date = 0;
};
enum class Placement { FirstFit, BestFit };
// Puts the file into the first gap that holds it (the largest gap with BestFit); an existing
// name is refused unless `replace`, which removes the old file first. A bad-block file is never
// replaced, and its blocks never given to a file. The blocks of entries past the file count are
// taken only when no other gap holds the file, and the notices say so.
EditOutcome PutFile(Bytes& volume, const NewFile& file, Placement placement, bool replace);
EditOutcome RemoveFile(Bytes& volume, std::string_view name);
EditOutcome RenameFile(Bytes& volume, std::string_view oldName, std::string_view newName);
// Moves the files down, in their order, to close every gap; the blocks left free are zeroed.
// Bad-block files (and entries past the count) never move, and the files are packed around them:
// a file goes before one when it fits in the room left there. `moved` counts the files moved.
EditOutcome Crunch(Bytes& volume, int* moved = nullptr);

// The p-System writes both copies of a duplicated directory on every change: blocks 2-5 are copied
// to blocks 6-9 of a volume whose directory read `asRead`. What that loses is told, one notice
// each: the files only the second copy listed.
std::vector<std::string> KeepDuplicateInStep(Bytes& volume, const Directory& asRead);

// What a reader sees of one file: its directory fields and its bytes.
struct StoredFile {
  int kindWord = 0;  // the whole word, Filer flag included
  std::uint16_t date = 0;
  Bytes bytes;
  bool operator==(const StoredFile&) const = default;
};
using StoredFiles = std::map<std::string, StoredFile>;
StoredFiles ReadStoredFiles(ByteSpan volume);

// Why a changed volume cannot be written: every check problem that `before` did not have, every
// file of `expected` missing or different, and every file not expected. Empty when all is well.
// A renamed file's problems, and the problems of others that name it, are the same problems under
// its new name: `renamed` maps old names to new.
std::vector<std::string> VerifyChange(ByteSpan before, ByteSpan after, const StoredFiles& expected,
                                      const std::map<std::string, std::string>& renamed = {});

}  // namespace volume
