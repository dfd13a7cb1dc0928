// Opening image files and judging their sector order, on real volumes laid out both ways.
#include <gtest/gtest.h>

#include "tests/support/disk_images.h"
#include "volume/directory.h"
#include "volume/dos_source.h"
#include "volume/image.h"
#include "volume/order.h"

namespace {

using fixtures::Bytes;
using volume::OrderFinding;
using volume::SectorOrder;

Bytes SampleVolume() {
  return fixtures::BuildPascalVolume("APPLE1",
                                     {{"SYSTEM.WRK.TEXT", 3, fixtures::PascalTextFile({"PROGRAM P;", "BEGIN", "END."})},
                                      {"HELLO.CODE", 2, fixtures::PascalCodeFile("HELLO", 3)}});
}

volume::OrderVerdict Detect(const Bytes& file) {
  const volume::ImageOpening opening = volume::OpenImage(file);
  EXPECT_TRUE(opening.layout) << opening.error;
  return volume::DetectOrder(volume::DiskData(file, *opening.layout), opening.layout->declaredOrder);
}

TEST(OpenImage, TakesWholeBlocksFromSixTo32767AndTwoImgAndRefusesTheRest) {
  const Bytes floppy(volume::FloppyBytes, 0);
  struct Case {
    const char* what;
    Bytes file;
    bool opens;
    std::size_t offset;
    std::size_t length;
    std::string errorPart;
  };
  Bytes cutTwoImg = fixtures::TwoImgFile(floppy, 0);
  cutTwoImg.resize(cutTwoImg.size() - 1);
  Bytes zeroLengthBlocks = fixtures::TwoImgFile(floppy, 1);
  zeroLengthBlocks[0x1C] = zeroLengthBlocks[0x1D] = zeroLengthBlocks[0x1E] = zeroLengthBlocks[0x1F] = 0;
  const std::vector<Case> cases = {
      {"140 KB raw", floppy, true, 0, 143360, ""},
      {"800 KB raw", Bytes(819200), true, 0, 819200, ""},
      {"6 blocks raw", Bytes(6 * 512), true, 0, 6 * 512, ""},
      {"494 blocks raw", Bytes(494 * 512), true, 0, 494 * 512, ""},
      {"32767 blocks raw", Bytes(32767 * 512), true, 0, 32767 * 512, ""},
      {"5 blocks raw", Bytes(5 * 512), false, 0, 0, "not a disk image: 2560 bytes"},
      {"32768 blocks raw", Bytes(32768 * 512), false, 0, 0, "not a disk image: 16777216 bytes"},
      {"half a block more", Bytes(494 * 512 + 256), false, 0, 0, "not a disk image"},
      {"2IMG of 5 blocks", fixtures::TwoImgFile(Bytes(5 * 512), 1), false, 0, 0, "2IMG data of 5 blocks"},
      {"2IMG of 2432 blocks", fixtures::TwoImgFile(Bytes(2432 * 512), 1), true, 64, 2432 * 512, ""},
      {"2IMG DOS order not 140 KB", fixtures::TwoImgFile(Bytes(494 * 512), 0), false, 0, 0, "2IMG in DOS order"},
      {"2IMG DOS order", fixtures::TwoImgFile(floppy, 0), true, 64, 143360, ""},
      {"2IMG block order, length only in blocks", zeroLengthBlocks, true, 64, 143360, ""},
      {"2IMG of nibbles", fixtures::TwoImgFile(Bytes(232960), 2), false, 0, 0, "nibble images are not supported"},
      {"2IMG cut short", cutTwoImg, false, 0, 0, "lies outside the file"},
      {"2IMG header only", Bytes{'2', 'I', 'M', 'G'}, false, 0, 0, "cut short"},
      {"empty file", Bytes{}, false, 0, 0, "not a disk image: 0 bytes"},
      {"one byte short", Bytes(143359), false, 0, 0, "not a disk image: 143359 bytes"},
  };
  for (const Case& c : cases) {
    const volume::ImageOpening opening = volume::OpenImage(c.file);
    EXPECT_EQ(opening.layout.has_value(), c.opens) << c.what;
    if (opening.layout) {
      EXPECT_EQ(opening.layout->dataOffset, c.offset) << c.what;
      EXPECT_EQ(opening.layout->dataLength, c.length) << c.what;
    } else {
      EXPECT_NE(opening.error.find(c.errorPart), std::string::npos) << c.what << ": " << opening.error;
    }
  }
  EXPECT_EQ(volume::OpenImage(fixtures::TwoImgFile(floppy, 0)).layout->declaredOrder, SectorOrder::Dos);
  EXPECT_EQ(volume::OpenImage(fixtures::TwoImgFile(floppy, 1)).layout->declaredOrder, SectorOrder::Block);
}

TEST(DetectOrder, FindsEachOrderOfTheSameVolumeWithEvidence) {
  const Bytes blocks = SampleVolume();
  const Bytes dos = fixtures::ScatterToDosOrder(blocks);

  const volume::OrderVerdict asBlocks = Detect(blocks);
  EXPECT_EQ(asBlocks.finding, OrderFinding::Block);
  EXPECT_NE(asBlocks.evidence.find("volume APPLE1, 2 files, at offset 0x400"), std::string::npos) << asBlocks.evidence;

  const volume::OrderVerdict asDos = Detect(dos);
  EXPECT_EQ(asDos.finding, OrderFinding::Dos);
  EXPECT_NE(asDos.evidence.find("volume APPLE1, 2 files, at offset 0xB00"), std::string::npos) << asDos.evidence;
  EXPECT_NE(asDos.evidence.find("not in block order"), std::string::npos) << asDos.evidence;

  // A 2IMG is judged by its directory too; a header that disagrees is overruled and named.
  EXPECT_EQ(Detect(fixtures::TwoImgFile(dos, 0)).finding, OrderFinding::Dos);
  EXPECT_EQ(Detect(fixtures::TwoImgFile(blocks, 1)).finding, OrderFinding::Block);
  const volume::OrderVerdict mislabelled = Detect(fixtures::TwoImgFile(blocks, 0));
  EXPECT_EQ(mislabelled.finding, OrderFinding::Block);
  EXPECT_NE(mislabelled.evidence.find("2IMG header says DOS order but"), std::string::npos) << mislabelled.evidence;
}

TEST(DetectOrder, SaysWhatAnImageWithoutAPascalDirectoryLooksLike) {
  EXPECT_EQ(Detect(fixtures::StampedImage()).finding, OrderFinding::NoDirectory);

  Bytes dos33(volume::FloppyBytes, 0);
  const std::size_t vtoc = 17 * 16 * 256;
  dos33[vtoc + 1] = 17;
  dos33[vtoc + 2] = 15;
  dos33[vtoc + 3] = 3;
  dos33[vtoc + 0x27] = 122;
  dos33[vtoc + 0x34] = 35;
  dos33[vtoc + 0x35] = 16;
  dos33[vtoc + 0x37] = 1;
  const volume::OrderVerdict dosVerdict = Detect(dos33);
  EXPECT_EQ(dosVerdict.finding, OrderFinding::NoDirectory);
  EXPECT_NE(dosVerdict.evidence.find("DOS 3.3 disk (VTOC at track 17 sector 0)"), std::string::npos)
      << dosVerdict.evidence;

  Bytes prodos(volume::FloppyBytes, 0);
  prodos[1024 + 4] = 0xF5;
  prodos[1024 + 0x23] = 0x27;
  prodos[1024 + 0x24] = 0x0D;
  EXPECT_NE(Detect(prodos).evidence.find("ProDOS disk in block order"), std::string::npos);
  EXPECT_NE(Detect(fixtures::ScatterToDosOrder(prodos)).evidence.find("ProDOS disk in DOS order"), std::string::npos);

  // A 2IMG header decides where the directory cannot.
  EXPECT_EQ(Detect(fixtures::TwoImgFile(fixtures::StampedImage(), 0)).finding, OrderFinding::Dos);
}

TEST(DetectOrder, CallsADirectoryReadingBothWaysAmbiguous) {
  // Block order reads the directory from sectors 4 to 11 of track 0, DOS order from 11 down to 4;
  // a directory that fits in one sector and is copied into sector 11 reads both ways.
  Bytes both = SampleVolume();
  std::copy(both.begin() + 4 * 256, both.begin() + 5 * 256, both.begin() + 11 * 256);
  const volume::OrderVerdict verdict = Detect(both);
  EXPECT_EQ(verdict.finding, OrderFinding::Ambiguous) << verdict.evidence;
  EXPECT_EQ(Detect(fixtures::TwoImgFile(both, 0)).finding, OrderFinding::Dos);
}

// An image other than 140 KB can only be in block order. Its volume may end before the image
// does (the rest is unused) but not after: then the directory is damaged, yet its volume entry
// is still one to read the rest by.
TEST(DetectOrder, ReadsAnyOtherSizeInBlockOrderOnly) {
  for (const int blocks : {6, 494, 512, 1600, 2432, 32767}) {
    const Bytes volume = fixtures::BuildPascalVolume("ANY", {}, blocks);
    EXPECT_EQ(Detect(volume).finding, OrderFinding::Block) << blocks;
  }
  const Bytes large = fixtures::BuildPascalVolume("BIG", {{"DATA", 5, Bytes(512 * 900, 7)}}, 1600);
  Bytes shorter = large;
  fixtures::PutDirectoryWord(shorter, 0, 14, 1000);
  EXPECT_EQ(Detect(shorter).finding, OrderFinding::Block);
  Bytes longer = large;
  fixtures::PutDirectoryWord(longer, 0, 14, 2000);
  const volume::OrderVerdict verdict = Detect(longer);
  EXPECT_EQ(verdict.finding, OrderFinding::NoDirectory);
  EXPECT_NE(verdict.evidence.find("volume says 2000 blocks, the image holds only 1600"), std::string::npos)
      << verdict.evidence;
  EXPECT_EQ(volume::DetectOrder(longer, std::nullopt, volume::Strictness::VolumeEntry).finding, OrderFinding::Block);
  for (const int count : {5, 32768, 0xFFFF}) {
    Bytes unreadable = large;
    fixtures::PutDirectoryWord(unreadable, 0, 14, count);
    EXPECT_EQ(volume::DetectOrder(unreadable, std::nullopt, volume::Strictness::VolumeEntry).finding,
              OrderFinding::NoDirectory)
        << count;
  }
}

TEST(DetectOrder, FindsNoDirectoryInZeros) {
  EXPECT_EQ(Detect(fixtures::TwoImgFile(Bytes(6 * 512), 1)).finding, OrderFinding::NoDirectory);
}

// What converting a file from DOS order would do: only what the readers recognise as something
// other than a DOS-order floppy is flagged; anything unrecognised converts as it stands.
TEST(JudgeDosSource, FlagsOnlyWhatTheReadersRecogniseAsScrambledByTheConversion) {
  using volume::DosSourceFinding;
  Bytes ambiguous = SampleVolume();
  std::copy(ambiguous.begin() + 4 * 256, ambiguous.begin() + 5 * 256, ambiguous.begin() + 11 * 256);
  Bytes nibbles = fixtures::TwoImgFile(Bytes(232960, 0), 2);
  const Bytes large = fixtures::BuildPascalVolume("BIG", {}, 1600);
  Bytes longer = SampleVolume();
  longer.push_back(0);
  Bytes shorter = SampleVolume();
  shorter.resize(shorter.size() - 256);
  struct Case {
    const char* what;
    Bytes file;
    DosSourceFinding finding;
  };
  const Case cases[] = {
      {"DOS order", fixtures::ScatterToDosOrder(SampleVolume()), DosSourceFinding::Convertible},
      {"block order", SampleVolume(), DosSourceFinding::BlockOrderFloppy},
      {"reads both ways", ambiguous, DosSourceFinding::Convertible},
      {"no directory", fixtures::StampedImage(), DosSourceFinding::Convertible},
      {"one sector short", shorter, DosSourceFinding::Convertible},
      {"one byte long", longer, DosSourceFinding::Convertible},
      {"800 KB volume", large, DosSourceFinding::OtherSizeVolume},
      {"800 KB of zeros", Bytes(volume::LargeVolumeBytes, 0), DosSourceFinding::Convertible},
      {"2IMG, DOS order", fixtures::TwoImgFile(fixtures::ScatterToDosOrder(SampleVolume()), 0),
       DosSourceFinding::TwoImg},
      {"2IMG, block order", fixtures::TwoImgFile(SampleVolume(), 1), DosSourceFinding::TwoImg},
      {"2IMG of zeros", fixtures::TwoImgFile(Bytes(volume::FloppyBytes, 0), 0), DosSourceFinding::TwoImg},
      {"2IMG of nibbles", nibbles, DosSourceFinding::Convertible},
  };
  for (const Case& c : cases) {
    const volume::DosSourceJudgement judged = volume::JudgeDosSource(c.file);
    EXPECT_EQ(judged.finding, c.finding) << c.what << ": " << judged.evidence;
    EXPECT_EQ(judged.evidence.empty(), c.finding == DosSourceFinding::Convertible) << c.what;
  }
}

TEST(OrderShuffle, MatchesTheWrittenOutInterleaveAndRoundTrips) {
  const Bytes stamped = fixtures::StampedImage();
  EXPECT_EQ(volume::ToBlockOrder(stamped, SectorOrder::Dos), fixtures::ExpectedStampedVolume());
  EXPECT_EQ(volume::ToDosOrder(fixtures::ExpectedStampedVolume()), stamped);
  const Bytes sample = SampleVolume();
  EXPECT_EQ(volume::ToDosOrder(sample), fixtures::ScatterToDosOrder(sample));
}

}  // namespace
