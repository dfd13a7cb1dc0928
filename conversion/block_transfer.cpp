// One block in, one block out: each sector by its own positioning and its own 256-byte record.
#include "conversion/block_transfer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

platform::TRecordFile SourceFile;
platform::TRecordFile DestFile;
TSector SectorBuffer;

namespace {

TConversionReport* installedReport = nullptr;

// Texts of fixed words and small numbers, built in one buffer: they are made for every block, so a
// run would otherwise spend more on building them than on some of its reads.
class TTextBuilder {
 public:
  TTextBuilder& operator<<(std::string_view words) {
    // The texts made here fit; a longer one would be cut rather than run past the buffer.
    const std::size_t count = std::min(words.size(), sizeof text_ - length_);
    std::copy_n(words.data(), count, text_ + length_);
    length_ += count;
    return *this;
  }
  TTextBuilder& operator<<(std::int32_t number) {
    length_ = static_cast<std::size_t>(std::to_chars(text_ + length_, text_ + sizeof text_, number).ptr - text_);
    return *this;
  }
  std::string Text() const { return {text_, length_}; }

 private:
  char text_[80];  // four numbers of at most 11 characters and the words between them
  std::size_t length_ = 0;
};

}  // namespace

std::string LogLine(std::int32_t Block, std::int32_t Track, std::int32_t S1, std::int32_t S2) {
  return (TTextBuilder() << "B=" << Block << " T=" << Track << " S1=" << S1 << " S2=" << S2).Text();
}

std::string StatusText(std::int32_t Track, std::int32_t S1, std::int32_t Record) {
  return (TTextBuilder() << "T = " << Track << " s=" << S1 << " rec= " << Record).Text();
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
