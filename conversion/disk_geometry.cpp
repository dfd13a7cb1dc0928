// Block-to-sector map and the texts that report a block read.
#include "disk_geometry.h"

void BlockToSectors(std::int32_t Block, std::int32_t& Track, std::int32_t& S1, std::int32_t& S2) {
  Track = Block / BlocksPerTrack;
  const TBlockSectors& sectors = BlockSectorTable[static_cast<std::size_t>(Block % BlocksPerTrack)];
  S1 = sectors.S1;
  S2 = sectors.S2;
}

std::string LogLine(std::int32_t Block, std::int32_t Track, std::int32_t S1, std::int32_t S2) {
  return "B=" + std::to_string(Block) + " T=" + std::to_string(Track) + " S1=" + std::to_string(S1) +
         " S2=" + std::to_string(S2);
}

std::string StatusText(std::int32_t Track, std::int32_t S1, std::int32_t Record) {
  return "T = " + std::to_string(Track) + " s=" + std::to_string(S1) + " rec= " + std::to_string(Record);
}
