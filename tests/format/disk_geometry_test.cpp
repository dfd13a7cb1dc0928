// The block-to-sector map and the texts of a block read.
#include <gtest/gtest.h>

#include <set>

#include "format/block_place_text.h"
#include "format/disk_geometry.h"

namespace {

TEST(BlockToSectors, KnownBlocksGiveTheirTrackSectorsAndTexts) {
  struct Case {
    std::int32_t block, track, s1, s2;
    const char* log;
    const char* status;
  };
  const Case cases[] = {
      {0, 0, 0, 14, "B=0 T=0 S1=0 S2=14", "T = 0 s=0 rec= 0"},
      {1, 0, 13, 12, "B=1 T=0 S1=13 S2=12", "T = 0 s=13 rec= 13"},
      {7, 0, 1, 15, "B=7 T=0 S1=1 S2=15", "T = 0 s=1 rec= 1"},
      {8, 1, 0, 14, "B=8 T=1 S1=0 S2=14", "T = 1 s=0 rec= 16"},
      {100, 12, 7, 6, "B=100 T=12 S1=7 S2=6", "T = 12 s=7 rec= 199"},
      {136, 17, 0, 14, "B=136 T=17 S1=0 S2=14", "T = 17 s=0 rec= 272"},
      {279, 34, 1, 15, "B=279 T=34 S1=1 S2=15", "T = 34 s=1 rec= 545"},
  };
  for (const Case& c : cases) {
    const TBlockSectors at = BlockToSectors(c.block);
    EXPECT_EQ(at.Track, c.track) << c.block;
    EXPECT_EQ(at.S1, c.s1) << c.block;
    EXPECT_EQ(at.S2, c.s2) << c.block;
    EXPECT_EQ(LogLine(c.block, at.Track, at.S1, at.S2), c.log);
    EXPECT_EQ(StatusText(at.Track, at.S1, SectorRecord(at.Track, at.S1)), c.status);
  }
}

TEST(BlockToSectors, EveryTrackUsesEachOfItsSixteenSectorsOnce) {
  for (std::int32_t track = 0; track < TrackCount; ++track) {
    std::set<std::int32_t> records;
    for (std::int32_t block = track * BlocksPerTrack; block < (track + 1) * BlocksPerTrack; ++block) {
      const TBlockSectors at = BlockToSectors(block);
      EXPECT_EQ(at.Track, track);
      records.insert(at.Track * 16 + at.S1);
      records.insert(at.Track * 16 + at.S2);
    }
    EXPECT_EQ(records.size(), 16u);
    EXPECT_EQ(*records.begin(), track * 16);
    EXPECT_EQ(*records.rbegin(), track * 16 + 15);
  }
}

}  // namespace
