// The block-to-sector map.
#include "format/disk_geometry.h"

TBlockSectors BlockToSectors(std::int32_t Block) {
  TBlockSectors sectors = BlockSectorTable[static_cast<std::size_t>(Block % BlocksPerTrack)];
  sectors.Track = Block / BlocksPerTrack;
  return sectors;
}
