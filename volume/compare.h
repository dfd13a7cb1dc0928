// Two volumes compared file by file, as a reader of each sees them: which files only one holds,
// and for those both hold, whether name, kind, date and bytes agree. Files are paired by name
// ignoring letter case, as the p-System finds them. Where a file lies and the order of the
// directory do not count, so a volume and its copy in the other sector order are the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "volume/directory.h"

namespace volume {

// One volume's side of a file.
struct ComparedFile {
  std::string name;  // as stored
  int kind = 0;
  std::uint16_t dateWord = 0;
  PDate date;
  ByteSpan bytes;
};

struct FileComparison {
  std::string name;                   // the first volume's, else the second's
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
  std::vector<FileComparison> files;  // by name, ignoring letter case
  bool Same() const;
};

// The volumes are block order, each with its directory as read. Files are paired by name ignoring
// letter case. A name that one directory holds more often than the other (a second file of one
// name is damage, but the bytes are there) leaves the extra files unpaired, so that such volumes
// differ; among files of one name, those that are the same are paired first.
VolumeComparison CompareVolumes(ByteSpan first, const Directory& firstDirectory, ByteSpan second,
                                const Directory& secondDirectory);

}  // namespace volume
