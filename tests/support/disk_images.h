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

// An Apple Pascal volume of 280 blocks with a directory in blocks 2 to 5 holding the given files.
struct VolumeFile {
  std::string name;
  int kind;        // 2 = code file, 3 = text file
  Bytes contents;  // whole blocks, 512 bytes each
};
Bytes BuildPascalVolume(const std::string& volumeName, const std::vector<VolumeFile>& files);
// The files a volume's directory lists, with their contents read back from their blocks.
std::vector<VolumeFile> ReadPascalDirectory(const Bytes& volume, std::string& volumeName);
// A text file's blocks: the two-block header page, then 1024-byte pages of lines ended by CR.
Bytes PascalTextFile(const std::vector<std::string>& lines);
// A code file's blocks: a segment dictionary in block 0, then the given code blocks.
Bytes PascalCodeFile(const std::string& segmentName, int codeBlocks);
// Lays a block-order volume out as a DOS-order image, the inverse of the conversion.
Bytes ScatterToDosOrder(const Bytes& volume);

}  // namespace fixtures
