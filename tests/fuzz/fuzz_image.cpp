// Fuzzes opening an image file and judging its sector order, with and without a 2IMG header.
// The input is the file; a disk that opens without a header is also judged behind one of each order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/disk_images.h"
#include "volume/directory.h"
#include "volume/image.h"
#include "volume/order.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "image: %s\n", what);
    std::abort();
  }
}

struct Judged {
  volume::ByteSpan disk;
  volume::OrderVerdict verdict;
};

// Opens and judges a file, checking what holds for every opening; nullopt when it is refused.
std::optional<Judged> Judge(volume::ByteSpan file) {
  const volume::ImageOpening opening = volume::OpenImage(file);
  Require(opening.layout.has_value() == opening.error.empty(), "an opening is neither a layout nor a refusal");
  if (!opening.layout) return std::nullopt;
  const volume::ImageLayout& layout = *opening.layout;
  Require(layout.dataOffset <= file.size() && layout.dataLength <= file.size() - layout.dataOffset,
          "the disk lies outside the file");
  Require(layout.dataLength > 0 && layout.dataLength % volume::BlockBytes == 0, "the disk is not whole blocks");
  const volume::ByteSpan disk = volume::DiskData(file, layout);
  const volume::OrderVerdict verdict = volume::DetectOrder(disk, layout.declaredOrder);
  Require(!verdict.evidence.empty(), "a verdict without evidence");
  if (verdict.finding == volume::OrderFinding::Dos) {
    Require(disk.size() == volume::FloppyBytes, "DOS order judged for a disk that is not 140 KB");
    const volume::Bytes blocks = volume::ToBlockOrder(disk, volume::SectorOrder::Dos);
    Require(volume::ToDosOrder(blocks) == volume::Bytes(disk.begin(), disk.end()),
            "the shuffle is not its own inverse");
  }
  // A directory that decided the order must read as a plausible one in that order.
  if ((verdict.finding == volume::OrderFinding::Dos || verdict.finding == volume::OrderFinding::Block) &&
      verdict.evidence.find("p-System directory in") != std::string::npos) {
    const auto order =
        verdict.finding == volume::OrderFinding::Dos ? volume::SectorOrder::Dos : volume::SectorOrder::Block;
    const volume::Bytes blocks = volume::ToBlockOrder(disk, order);
    const auto directory = volume::ReadDirectory(blocks);
    Require(directory && volume::JudgeDirectory(*directory, static_cast<int>(blocks.size() / 512)).empty(),
            "the order was judged by a directory that does not read");
  }
  // Judged by the volume entry alone, a directory is found wherever it is found whole, and it is
  // one whose volume entry reads. (An order a 2IMG header declared, with no whole directory behind
  // it, gives way to a volume entry that reads in the other order, as it gives way to a directory.)
  const volume::OrderVerdict lenient = volume::DetectOrder(disk, layout.declaredOrder, volume::Strictness::VolumeEntry);
  if ((verdict.finding == volume::OrderFinding::Dos || verdict.finding == volume::OrderFinding::Block) &&
      verdict.evidence.find("p-System directory in") != std::string::npos) {
    Require(lenient.finding == verdict.finding || lenient.finding == volume::OrderFinding::Ambiguous,
            "the volume entry alone lost a directory found whole");
  }
  if ((lenient.finding == volume::OrderFinding::Dos || lenient.finding == volume::OrderFinding::Block) &&
      lenient.evidence.find("p-System directory in") != std::string::npos) {
    const volume::Bytes blocks = volume::ToBlockOrder(
        disk, lenient.finding == volume::OrderFinding::Dos ? volume::SectorOrder::Dos : volume::SectorOrder::Block);
    const auto directory = volume::ReadDirectory(blocks);
    Require(directory && volume::JudgeDirectory(*directory, static_cast<int>(blocks.size() / 512),
                                                volume::Strictness::VolumeEntry)
                             .empty(),
            "the order was judged by a volume entry that does not read");
  }
  return Judged{disk, verdict};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fixtures::Bytes file(data, data + size);
  const auto raw = Judge(file);
  if (!raw || volume::OpenImage(file).layout->format != volume::ImageFormat::Raw) return 0;
  // The same disk behind a 2IMG header: the same bytes, and a verdict the directory gave is kept.
  for (int format : {0, 1}) {
    if (format == 0 && size != volume::FloppyBytes) continue;
    const fixtures::Bytes wrapped = fixtures::TwoImgFile(file, format);
    const auto judged = Judge(wrapped);
    Require(judged.has_value(), "a disk opens raw but not behind a 2IMG header");
    Require(std::equal(judged->disk.begin(), judged->disk.end(), raw->disk.begin(), raw->disk.end()),
            "a 2IMG header changed the disk's bytes");
    if (raw->verdict.finding == volume::OrderFinding::Dos || raw->verdict.finding == volume::OrderFinding::Block) {
      Require(judged->verdict.finding == raw->verdict.finding, "a declared order overruled the directory");
    }
  }
  return 0;
}
