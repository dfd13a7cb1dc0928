// The block-to-sector map and the texts of a block read.
#include <gtest/gtest.h>

#include <set>

#include "conversion/block_transfer.h"
#include "conversion/disk_geometry.h"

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
    std::int32_t track = -1, s1 = -1, s2 = -1;
    BlockToSectors(c.block, track, s1, s2);
    EXPECT_EQ(track, c.track) << c.block;
    EXPECT_EQ(s1, c.s1) << c.block;
    EXPECT_EQ(s2, c.s2) << c.block;
    EXPECT_EQ(LogLine(c.block, track, s1, s2), c.log);
    EXPECT_EQ(StatusText(track, s1, track * SectorsPerTrack + s1), c.status);
  }
}

TEST(BlockToSectors, EveryTrackUsesEachOfItsSixteenSectorsOnce) {
  for (std::int32_t track = 0; track < TrackCount; ++track) {
    std::set<std::int32_t> records;
    for (std::int32_t block = track * BlocksPerTrack; block < (track + 1) * BlocksPerTrack; ++block) {
      std::int32_t t, s1, s2;
      BlockToSectors(block, t, s1, s2);
      EXPECT_EQ(t, track);
      records.insert(t * 16 + s1);
      records.insert(t * 16 + s2);
    }
    EXPECT_EQ(records.size(), 16u);
    EXPECT_EQ(*records.begin(), track * 16);
    EXPECT_EQ(*records.rbegin(), track * 16 + 15);
  }
}

}  // namespace
