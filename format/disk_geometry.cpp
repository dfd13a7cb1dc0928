// The block-to-sector map.
#include "conversion/disk_geometry.h"

void BlockToSectors(std::int32_t Block, std::int32_t& Track, std::int32_t& S1, std::int32_t& S2) {
  Track = Block / BlocksPerTrack;
  const TBlockSectors& sectors = BlockSectorTable[static_cast<std::size_t>(Block % BlocksPerTrack)];
  S1 = sectors.S1;
  S2 = sectors.S2;
}
