// Two volumes compared file by file, as a reader of each sees them: which files only one holds,
// and for those both hold, whether kind, date and bytes agree. Where a file lies and the order of
// the directory do not count, so a volume and its copy in the other sector order are the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "volume/directory.h"

namespace volume {

// One volume's side of a file.
struct ComparedFile {
  int kind = 0;
  std::uint16_t dateWord = 0;
  PDate date;
  ByteSpan bytes;
};

struct FileComparison {
  std::string name;
  std::optional<ComparedFile> first;  // empty when only the second volume holds it
  std::optional<ComparedFile> second;
  bool kindDiffers = false;
  bool dateDiffers = false;
  bool bytesDiffer = false;
  std::int64_t firstDifferentByte = -1;  // where the bytes part, or the shorter one's length
  bool Same() const { return first && second && !kindDiffers && !dateDiffers && !bytesDiffer; }
};

struct VolumeComparison {
  bool nameDiffers = false;
  bool dateDiffers = false;
  bool blocksDiffer = false;
  std::vector<FileComparison> files;  // by name
  bool Same() const;
};

// The volumes are block order, each with its directory as read; files are matched by name exactly.
VolumeComparison CompareVolumes(ByteSpan first, const Directory& firstDirectory, ByteSpan second,
                                const Directory& secondDirectory);

}  // namespace volume
