// Which sector order an image is in, judged by where a plausible p-System directory reads, with
// one line of evidence a user can check; and the shuffle between the two orders.
#pragma once

#include <string>

#include "volume/directory.h"
#include "volume/image.h"

namespace volume {

enum class OrderFinding { Dos, Block, Ambiguous, NoDirectory };

struct OrderVerdict {
  OrderFinding finding = OrderFinding::NoDirectory;
  std::string evidence;
};

// For the disk data of an image (see DiskData). A 140 KB disk is read under both orders; a larger
// one can only be in block order. A 2IMG's declared order is taken when the directory cannot
// decide, and is overruled, with a word in the evidence, when the directory reads in the other.
// With Strictness::VolumeEntry a sound volume entry is enough, so that a damaged directory can be
// found and checked.
// `disk` may be the first 140 KB of a larger disk of `diskBytes` bytes: no more of it is read.
OrderVerdict DetectOrder(ByteSpan disk, std::optional<SectorOrder> declared = std::nullopt,
                         Strictness strictness = Strictness::WholeDirectory, std::size_t diskBytes = 0);

// The block-order volume of a disk in the given order; a DOS-order disk must be 140 KB.
Bytes ToBlockOrder(ByteSpan disk, SectorOrder order);
// The DOS-order image of a 280-block volume.
Bytes ToDosOrder(ByteSpan volume);

// "dos" / "block" / "ambiguous" / "unknown": the words the command line uses.
std::string FindingWord(OrderFinding finding);

}  // namespace volume
