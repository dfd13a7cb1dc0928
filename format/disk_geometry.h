// The geometry of a 280-block Apple Pascal floppy and the map from a p-System block to the two
// DOS 3.3 logical sectors that hold it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::int32_t BlockCount = 280;
constexpr std::int32_t BlocksPerTrack = 8;
constexpr std::int32_t SectorsPerTrack = 16;
constexpr std::int32_t TrackCount = BlockCount / BlocksPerTrack;  // 35

using TSector = std::array<std::uint8_t, 256>;  // one sector; one record of either file
using TBlock = std::array<std::uint8_t, 512>;   // one p-System block: first half, then second half
constexpr std::size_t SectorBytes = std::tuple_size_v<TSector>;

// Where one block lies on a DOS-order disk: its track and the sectors of its two halves.
struct TBlockSectors {
  std::int32_t Track;
  std::int32_t S1;  // sector of the block's first half
  std::int32_t S2;  // sector of the block's second half
};

// The Apple Pascal block interleave on a 16-sector disk kept in DOS 3.3 logical order: the places
// of blocks 0 to 7 on track 0, which every other track repeats. Over one track every sector
// appears exactly once.
constexpr std::array<TBlockSectors, BlocksPerTrack> BlockSectorTable = {{
    {0, 0, 14},
    {0, 13, 12},
    {0, 11, 10},
    {0, 9, 8},
    {0, 7, 6},
    {0, 5, 4},
    {0, 3, 2},
    {0, 1, 15},
}};

// Block n lies on track n div 8; its place on the track picks its two sectors from the table.
TBlockSectors BlockToSectors(std::int32_t Block);

// A DOS-order disk keeps its sectors track after track, in DOS 3.3 logical order: sector s of
// track t is the file's sector (record) number 16t + s, at byte 256 times that.
constexpr std::int32_t SectorRecord(std::int32_t Track, std::int32_t Sector) {
  return Track * SectorsPerTrack + Sector;
}
constexpr std::size_t SectorOffset(std::int32_t Track, std::int32_t Sector) {
  return static_cast<std::size_t>(SectorRecord(Track, Sector)) * SectorBytes;
}
