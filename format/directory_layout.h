// Where the p-System keeps its directory and what each 26-byte entry holds: blocks 2 to 5, the
// volume entry in slot 0, the file entries after it, every number a little-endian word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/bytes.h"

namespace volume {

constexpr int DirectoryFirstBlock = 2;
constexpr int DirectoryEndBlock = 6;  // the first block after the directory
// The Filer's Zero can keep a second copy of the directory in blocks 6-9; the volume entry then
// ends the directory at block 10, and every change writes both copies.
constexpr int DuplicateDirectoryEndBlock = 10;
constexpr std::size_t DirectoryEntryBytes = 26;
constexpr int MaxFiles = 77;
constexpr int MaxVolumeNameLength = 7;
constexpr int MaxFileNameLength = 15;

// Both kinds of entry begin alike: first block, the block after the last, kind, then the name as a
// length byte and its characters.
constexpr std::size_t FirstBlockField = 0;
constexpr std::size_t NextBlockField = 2;  // in the volume entry: the block after the directory
constexpr std::size_t KindField = 4;
constexpr std::size_t NameField = 6;
// The volume entry goes on with its size, its file count, a word systems fill differently (ignored)
// and its date.
constexpr std::size_t VolumeBlocksField = 14;
constexpr std::size_t FileCountField = 16;
constexpr std::size_t VolumeDateField = 20;
// A file entry's name field holds up to 15 characters; the bytes of its last block and its date follow.
constexpr std::size_t LastBlockBytesField = 22;
constexpr std::size_t FileDateField = 24;

// The little-endian word at `at`.
inline int Get16(ByteSpan bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }
inline void Put16(std::span<std::uint8_t> bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The name of the entry: at most `maxLength` characters, whatever its length byte (`storedLength`) says.
std::string StoredName(ByteSpan entry, int maxLength, int& storedLength);
// Writes a name of at most `maxLength` characters, clearing the rest of its field.
void PutStoredName(std::span<std::uint8_t> entry, std::string_view name, int maxLength);

}  // namespace volume
