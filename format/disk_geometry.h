// The geometry of a 280-block Apple Pascal floppy and the map from a p-System block to the two
// DOS 3.3 logical sectors that hold it.
#pragma once

#include <array>
#include <cstdint>

constexpr std::int32_t BlockCount = 280;
constexpr std::int32_t BlocksPerTrack = 8;
constexpr std::int32_t SectorsPerTrack = 16;
constexpr std::int32_t TrackCount = BlockCount / BlocksPerTrack;  // 35

using TSector = std::array<std::uint8_t, 256>;  // one sector; one record of either file
using TBlock = std::array<std::uint8_t, 512>;   // one p-System block: first half, then second half

struct TBlockSectors {
  std::int32_t S1;  // sector of the block's first half
  std::int32_t S2;  // sector of the block's second half
};

// The Apple Pascal block interleave on a 16-sector disk kept in DOS 3.3 logical order, by the
// block's place on its track. Over one track every sector appears exactly once.
constexpr std::array<TBlockSectors, BlocksPerTrack> BlockSectorTable = {{
    {0, 14},
    {13, 12},
    {11, 10},
    {9, 8},
    {7, 6},
    {5, 4},
    {3, 2},
    {1, 15},
}};

// Block n lies on track n div 8; its place on the track picks its two sectors from the table.
void BlockToSectors(std::int32_t Block, std::int32_t& Track, std::int32_t& S1, std::int32_t& S2);
