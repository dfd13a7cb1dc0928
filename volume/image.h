// Disk image files as they arrive: raw 140 KB floppies, block-order volumes of any whole number of
// blocks (6 to 32,767) and 2IMG wrappers; where the disk's bytes sit in the file and which sector order its header
// declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "format/bytes.h"
#include "format/disk_geometry.h"

namespace volume {

constexpr std::size_t FloppyBytes = BlockCount * BlockBytes;  // 35 tracks x 16 sectors x 256 bytes
constexpr std::size_t LargeVolumeBytes = 819200;              // 1,600 blocks
// A volume's block count is a word the p-System reads as a positive integer; the smallest volume
// holds the boot blocks and the directory.
constexpr int MaxVolumeBlocks = 32767;
constexpr int MinVolumeBlocks = 6;
constexpr std::size_t TwoImgHeaderBytes = 64;

enum class SectorOrder { Dos, Block };

enum class ImageFormat { Raw, TwoImg };

// Where the disk sits inside the file.
struct ImageLayout {
  ImageFormat format = ImageFormat::Raw;
  std::size_t dataOffset = 0;
  std::size_t dataLength = 0;
  std::optional<SectorOrder> declaredOrder;  // a 2IMG header's format field; raw files declare nothing
  bool locked = false;                       // a 2IMG header's flag of a write-protected disk (bit 31)
};

struct ImageOpening {
  std::optional<ImageLayout> layout;
  std::string error;  // why the file is not a disk image we read, when layout is empty
};

// Judges the file's bytes by size and, for a 2IMG, by its header; never reads past the span.
ImageOpening OpenImage(ByteSpan file);
// The same for a file of `fileBytes` bytes of which `file` holds the start: a raw image is judged by
// its size alone; a 2IMG needs the whole file.
ImageOpening OpenImage(ByteSpan file, std::size_t fileBytes);

// Whether the bytes begin with the 2IMG magic "2IMG", which OpenImage reads as a 2IMG header.
bool StartsAsTwoImg(ByteSpan file);

// The disk's own bytes inside the file.
inline ByteSpan DiskData(ByteSpan file, const ImageLayout& layout) {
  return file.subspan(layout.dataOffset, layout.dataLength);
}

// "DOS order" / "block order".
std::string OrderName(SectorOrder order);

}  // namespace volume
