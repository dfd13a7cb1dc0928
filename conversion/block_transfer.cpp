// One block in, one block out: each sector by its own positioning and its own 256-byte record.
#include "conversion/block_transfer.h"

#include <algorithm>

#include "format/block_place_text.h"

platform::TRecordFile SourceFile;
platform::TRecordFile DestFile;
TSector SectorBuffer;

namespace {

TConversionReport* installedReport = nullptr;

}  // namespace

void SetConversionReport(TConversionReport* report) { installedReport = report; }

void ReadSectors(std::int32_t Track, std::int32_t S1, std::int32_t S2, TBlock& Data) {
  const std::int32_t R1 = SectorRecord(Track, S1);
  if (installedReport != nullptr) installedReport->SetStatusText(StatusText(Track, S1, R1));
  SourceFile.Position(R1);
  SourceFile.ReadRecord(SectorBuffer.data());
  std::copy(SectorBuffer.begin(), SectorBuffer.end(), Data.begin());
  const std::int32_t R2 = SectorRecord(Track, S2);
  SourceFile.Position(R2);
  SourceFile.ReadRecord(SectorBuffer.data());
  std::copy(SectorBuffer.begin(), SectorBuffer.end(), Data.begin() + SectorBuffer.size());
}

void ReadBlock(std::int32_t Block, TBlock& Data) {
  const TBlockSectors sectors = BlockToSectors(Block);
  if (installedReport != nullptr) {
    installedReport->AppendLogLine(LogLine(Block, sectors.Track, sectors.S1, sectors.S2));
  }
  TBlock read;
  ReadSectors(sectors.Track, sectors.S1, sectors.S2, read);
  Data = read;
}

void WriteBlock(std::int32_t Block, const TBlock& Data) {
  DestFile.Position(2 * Block);
  DestFile.WriteRecord(Data.data());
  DestFile.Position(2 * Block + 1);
  DestFile.WriteRecord(Data.data() + Data.size() / 2);
}
