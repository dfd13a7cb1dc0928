// Recognising an image file by its size or its 2IMG header.
#include "volume/image.h"
#include "volume/counted.h"

namespace volume {

namespace {

// Decides whether a file is a disk image and where the disk's bytes lie in it. A file that starts
// with the 2IMG magic is judged by its header and never falls back to raw; anything else is judged
// by size alone. Success yields a layout with an empty error, refusal an error with no layout.
// Get32 reads little-endian fields without checking bounds, so OpenTwoImg tests the header's
// length before its first call.
std::uint32_t Get32(ByteSpan bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

ImageOpening Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

ImageOpening OpenTwoImg(ByteSpan file) {
  if (file.size() < TwoImgHeaderBytes) return Refuse("2IMG header cut short");
  const std::uint32_t format = Get32(file, 0x0C);
  const std::uint32_t blocks = Get32(file, 0x14);
  const std::uint32_t offset = Get32(file, 0x18);
  std::uint32_t length = Get32(file, 0x1C);
  if (format == 2) return Refuse("nibble images are not supported (2IMG format 2)");
  if (format > 2) return Refuse("unknown 2IMG format " + std::to_string(format));
  // Some writers leave the length at zero for block-order images and give only the block count.
  if (length == 0 && format == 1) length = blocks * static_cast<std::uint32_t>(BlockBytes);
  // The offset is compared with the file size before the subtraction, which is unsigned and would
  // otherwise wrap. With 143,424 bytes and offset 64, up to 143,360 bytes of data fit.
  if (offset < TwoImgHeaderBytes || offset > file.size() || length > file.size() - offset) {
    return Refuse("2IMG data (offset " + std::to_string(offset) + ", length " + std::to_string(length) +
                  ") lies outside the file of " + Counted(static_cast<std::int64_t>(file.size()), "byte"));
  }
  ImageLayout layout{ImageFormat::TwoImg, offset, length, format == 0 ? SectorOrder::Dos : SectorOrder::Block,
                     (Get32(file, 0x10) & 0x80000000U) != 0};
  // A zero length is filled in from the block count only for format 1, so a DOS-order header that
  // leaves it at zero is refused here.
  if (format == 0 && length != FloppyBytes) {
    return Refuse("2IMG in DOS order holds " + Counted(length, "byte") + ", not " + std::to_string(FloppyBytes));
  }
  if (length == 0 || length % BlockBytes != 0) {
    return Refuse("2IMG data length " + std::to_string(length) + " is not a whole number of blocks");
  }
  if (length / BlockBytes < MinVolumeBlocks || length / BlockBytes > MaxVolumeBlocks) {
    return Refuse("2IMG data of " + Counted(length / BlockBytes, "block") + " (a volume has " +
                  std::to_string(MinVolumeBlocks) + " to " + std::to_string(MaxVolumeBlocks) + ")");
  }
  return {layout, {}};
}

}  // namespace

bool StartsAsTwoImg(ByteSpan file) {
  return file.size() >= 4 && file[0] == '2' && file[1] == 'I' && file[2] == 'M' && file[3] == 'G';
}

ImageOpening OpenImage(ByteSpan file) { return OpenImage(file, file.size()); }

ImageOpening OpenImage(ByteSpan file, std::size_t fileBytes) {
  if (StartsAsTwoImg(file)) {
    // OpenTwoImg checks the data's range against the span, so a partial span would make sound data
    // seem to lie outside the file.
    if (fileBytes != file.size()) return Refuse("2IMG read only in part");
    return OpenTwoImg(file);
  }
  // Any whole number of blocks may be a block-order volume; whether it is one, its directory says.
  const std::size_t blocks = fileBytes / BlockBytes;
  // The division rounds down, hence the remainder test: 3,100 bytes give 6 blocks but leave 28
  // bytes over, and are refused.
  if (fileBytes % BlockBytes == 0 && blocks >= MinVolumeBlocks && blocks <= MaxVolumeBlocks) {
    return {ImageLayout{ImageFormat::Raw, 0, fileBytes, std::nullopt}, {}};
  }
  return Refuse("not a disk image: " + Counted(static_cast<std::int64_t>(fileBytes), "byte") +
                " (a volume is a whole number of " + std::to_string(BlockBytes) + "-byte blocks, " +
                std::to_string(MinVolumeBlocks) + " to " + std::to_string(MaxVolumeBlocks) + ", or a 2IMG file)");
}

std::string OrderName(SectorOrder order) { return order == SectorOrder::Dos ? "DOS order" : "block order"; }

}  // namespace volume
