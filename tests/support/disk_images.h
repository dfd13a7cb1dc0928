// Test fixtures for disk images: temporary folders, sector-stamped DOS-order images, and a small
// builder of valid Apple Pascal volumes with the scatter that turns a volume into a DOS-order image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t ImageSize = 143360;  // 560 records of 256 bytes

// A fresh folder under the system's temporary folder whose name is all lower case, removed on
// destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);

// Apple Pascal's interleave, written out for the tests apart from the program's own table: the DOS
// sectors of a block's first and second half, by the block's place on its track.
inline constexpr int FirstHalfSector[8] = {0, 13, 11, 9, 7, 5, 3, 1};
inline constexpr int SecondHalfSector[8] = {14, 12, 10, 8, 6, 4, 2, 15};

// A DOS-order image of `size` bytes whose every sector is filled with a stamp of its own track
// and sector, so a misplaced sector shows: byte 0 = track, byte 1 = sector, the rest a pattern of both.
Bytes StampedImage(std::size_t size = ImageSize);
// The 256 bytes the stamped image holds for one track and sector.
Bytes SectorStamp(int track, int sector);
// The volume a complete stamped image converts to.
Bytes ExpectedStampedVolume();
// The ten lines the browser shows for a block of a DOS-order image: log line, heading, eight rows.
std::vector<std::string> ExpectedBlockView(const Bytes& image, int block);

// A p-System date word: month in bits 0-3, day in bits 4-8, year (from 1900, 100 = being written) above.
constexpr int PascalDate(int year, int month, int day) { return (year << 9) | (day << 4) | month; }

// An Apple Pascal volume of 280 blocks (or `totalBlocks`) with a directory in blocks 2 to 5 holding
// the given files one after another from block 6 (or from their own first block).
struct VolumeFile {
  std::string name;
  int kind;        // 2 = code file, 3 = text file, 5 = data file
  Bytes contents;  // whole blocks, 512 bytes each
  int lastBlockBytes = 512;
  int date = PascalDate(86, 12, 15);
  int firstBlock = 0;  // where the file starts; 0 = right after the one before
};
Bytes BuildPascalVolume(const std::string& volumeName, const std::vector<VolumeFile>& files, int totalBlocks = 280);
// Makes the volume keep a duplicate of its directory in blocks 6-9, as the Filer's Zero can: the
// volume entry ends the directory at block 10 and blocks 2-5 are copied there (files must start
// at block 10 or later).
void DuplicateTheDirectory(Bytes& volume);
// Overwrites one little-endian word of a directory entry (slot 0 is the volume entry) in a
// block-order volume, to plant a fault.
void PutDirectoryWord(Bytes& volume, int slot, int offset, int value);
// Overwrites an entry's name: its length byte, then the characters.
void PutDirectoryName(Bytes& volume, int slot, const std::string& name);
// A 2IMG file around a disk: format 0 = DOS order, 1 = block order, 2 = nibbles; `locked` sets the
// header's flag of a write-protected disk.
Bytes TwoImgFile(const Bytes& disk, int format, bool locked = false);
// The files a volume's directory lists (of 280 blocks or any other size), with their contents
// read back from their whole blocks, their bytes in the last block and their dates.
std::vector<VolumeFile> ReadPascalDirectory(const Bytes& volume, std::string& volumeName);
// A text file's blocks: the two-block header page, then 1024-byte pages of lines ended by CR; a
// line's leading spaces are written as DLE and 32 + their count, as the Editor does.
Bytes PascalTextFile(const std::vector<std::string>& lines);
// A code file's blocks: a segment dictionary in block 0, then the given code blocks.
Bytes PascalCodeFile(const std::string& segmentName, int codeBlocks);
// Lays a block-order volume out as a DOS-order image, the inverse of the conversion.
Bytes ScatterToDosOrder(const Bytes& volume);

}  // namespace fixtures
