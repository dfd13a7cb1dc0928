// One block in, one block out: each sector by its own positioning and its own 256-byte record.
#include "conversion/block_transfer.h"

#include <algorithm>

platform::TRecordFile SourceFile;
platform::TRecordFile DestFile;
TSector SectorBuffer;

namespace {
TConversionReport* installedReport = nullptr;
}

std::string LogLine(std::int32_t Block, std::int32_t Track, std::int32_t S1, std::int32_t S2) {
  return "B=" + std::to_string(Block) + " T=" + std::to_string(Track) + " S1=" + std::to_string(S1) +
         " S2=" + std::to_string(S2);
}

std::string StatusText(std::int32_t Track, std::int32_t S1, std::int32_t Record) {
  return "T = " + std::to_string(Track) + " s=" + std::to_string(S1) + " rec= " + std::to_string(Record);
}

void SetConversionReport(TConversionReport* report) { installedReport = report; }

void ReadSectors(std::int32_t Track, std::int32_t S1, std::int32_t S2, TBlock& Data) {
  const std::int32_t R1 = Track * SectorsPerTrack + S1;
  if (installedReport != nullptr) installedReport->SetStatusText(StatusText(Track, S1, R1));
  SourceFile.Position(R1);
  SourceFile.ReadRecord(SectorBuffer.data());
  std::copy(SectorBuffer.begin(), SectorBuffer.end(), Data.begin());
  const std::int32_t R2 = Track * SectorsPerTrack + S2;
  SourceFile.Position(R2);
  SourceFile.ReadRecord(SectorBuffer.data());
  std::copy(SectorBuffer.begin(), SectorBuffer.end(), Data.begin() + SectorBuffer.size());
}

void ReadBlock(std::int32_t Block, TBlock& Data) {
  std::int32_t Track = 0;
  std::int32_t S1 = 0;
  std::int32_t S2 = 0;
  BlockToSectors(Block, Track, S1, S2);
  if (installedReport != nullptr) installedReport->AppendLogLine(LogLine(Block, Track, S1, S2));
  TBlock read;
  ReadSectors(Track, S1, S2, read);
  Data = read;
}

void WriteBlock(std::int32_t Block, const TBlock& Data) {
  DestFile.Position(2 * Block);
  DestFile.WriteRecord(Data.data());
  DestFile.Position(2 * Block + 1);
  DestFile.WriteRecord(Data.data() + Data.size() / 2);
}
