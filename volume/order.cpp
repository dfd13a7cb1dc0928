// Order detection: the directory read under each order, a DOS 3.3 VTOC or a ProDOS directory as a
// second opinion when neither holds one.
#include "volume/order.h"

#include <algorithm>
#include <cstdio>

#include "format/disk_geometry.h"
#include "volume/directory.h"

namespace volume {

namespace {

// The first `blocks` blocks of a DOS-order disk in block order, through the Apple Pascal
// interleave. Appended sector by sector rather than copied into a zeroed buffer: a batch of images
// spends as long zeroing a buffer as filling it.
Bytes GatherBlocks(ByteSpan disk, int blocks) {
  Bytes volume;
  volume.reserve(static_cast<std::size_t>(blocks) * BlockBytes);
  for (int block = 0; block < blocks; ++block) {
    const TBlockSectors sectors = BlockToSectors(block);
    for (const std::int32_t sector : {sectors.S1, sectors.S2}) {
      const auto first = disk.begin() + static_cast<std::ptrdiff_t>(SectorOffset(sectors.Track, sector));
      volume.insert(volume.end(), first, first + SectorBytes);
    }
  }
  return volume;
}

std::string Offset(std::size_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", offset);
  return text;
}

struct Reading {
  bool plausible = false;
  std::string summary;  // what was found, or why it is not a directory
};

Reading ReadUnder(ByteSpan volume, std::size_t offsetInImage, Strictness strictness, std::size_t volumeBytes) {
  const int blocks = static_cast<int>(volumeBytes / BlockBytes);
  const std::optional<Directory> directory = ReadDirectory(volume, blocks);
  if (!directory) return {false, "too short for a directory"};
  if (std::string why = JudgeDirectory(*directory, blocks, strictness); !why.empty()) return {false, why};
  return {true, "volume " + directory->volumeName + ", " + std::to_string(directory->fileCount) +
                    (directory->fileCount == 1 ? " file" : " files") + ", at offset " + Offset(offsetInImage)};
}

bool LooksLikeDosVtoc(ByteSpan disk) {
  const std::size_t vtoc = SectorOffset(17, 0);
  if (disk.size() < vtoc + SectorBytes) return false;
  const ByteSpan v = disk.subspan(vtoc, SectorBytes);
  return v[0x01] >= 1 && v[0x01] < 35 && v[0x02] < 16 && v[0x27] == 122 && v[0x34] == 35 && v[0x35] == 16 &&
         v[0x36] == 0 && v[0x37] == 1;
}

// A ProDOS volume directory key block: no previous block, storage type F with the name's length.
bool LooksLikeProdosDirectory(ByteSpan block2) {
  const int storage = block2[4] >> 4;
  const int nameLength = block2[4] & 0x0F;
  return block2[0] == 0 && block2[1] == 0 && storage == 0xF && nameLength >= 1 && block2[0x23] == 0x27 &&
         block2[0x24] == 0x0D;
}

std::string SecondOpinion(ByteSpan disk, ByteSpan dosView) {
  if (LooksLikeDosVtoc(disk)) return "; it looks like a DOS 3.3 disk (VTOC at track 17 sector 0)";
  if (disk.size() < 3 * BlockBytes) return {};
  if (LooksLikeProdosDirectory(disk.subspan(2 * BlockBytes, BlockBytes)))
    return "; it looks like a ProDOS disk in block order";
  if (!dosView.empty() && LooksLikeProdosDirectory(dosView.subspan(2 * BlockBytes, BlockBytes))) {
    return "; it looks like a ProDOS disk in DOS order";
  }
  return {};
}

}  // namespace

OrderVerdict DetectOrder(ByteSpan disk, std::optional<SectorOrder> declared, Strictness strictness,
                         std::size_t diskBytes) {
  if (diskBytes < disk.size()) diskBytes = disk.size();
  const std::string header = declared ? "2IMG header says " + OrderName(*declared) + "; " : std::string();
  const std::size_t blockOrderOffset = DirectoryFirstBlock * BlockBytes;
  if (diskBytes != FloppyBytes) {
    const Reading asBlocks = ReadUnder(disk, blockOrderOffset, strictness, diskBytes);
    if (asBlocks.plausible)
      return {OrderFinding::Block, header + "p-System directory in block order, " + asBlocks.summary};
    return {OrderFinding::NoDirectory,
            header + "no p-System directory in block order (" + asBlocks.summary + ")" + SecondOpinion(disk, {})};
  }
  // Read in DOS order, only the blocks up to the end of the duplicate directory are looked at:
  // those are gathered, not the whole disk (of which a part may have been read).
  const Bytes dosView = disk.size() == FloppyBytes ? GatherBlocks(disk, DuplicateDirectoryEndBlock) : Bytes();
  const TBlockSectors directorySectors = BlockToSectors(DirectoryFirstBlock);
  const Reading asBlocks = ReadUnder(disk, blockOrderOffset, strictness, disk.size());
  const Reading asDos = ReadUnder(dosView, SectorOffset(directorySectors.Track, directorySectors.S1), strictness,
                                  dosView.empty() ? 0 : disk.size());

  if (asBlocks.plausible && asDos.plausible) {
    if (declared) {
      const Reading& chosen = *declared == SectorOrder::Dos ? asDos : asBlocks;
      return {*declared == SectorOrder::Dos ? OrderFinding::Dos : OrderFinding::Block,
              header + "p-System directory reads in both orders; " + OrderName(*declared) + ", " + chosen.summary};
    }
    return {OrderFinding::Ambiguous, "p-System directory reads in both orders: block order " + asBlocks.summary +
                                         "; DOS order " + asDos.summary};
  }
  if (asBlocks.plausible || asDos.plausible) {
    const SectorOrder found = asDos.plausible ? SectorOrder::Dos : SectorOrder::Block;
    const Reading& yes = asDos.plausible ? asDos : asBlocks;
    const Reading& no = asDos.plausible ? asBlocks : asDos;
    std::string evidence = "p-System directory in " + OrderName(found) + ", " + yes.summary + "; not in " +
                           OrderName(found == SectorOrder::Dos ? SectorOrder::Block : SectorOrder::Dos) + " (" +
                           no.summary + ")";
    if (declared && *declared != found) evidence = "2IMG header says " + OrderName(*declared) + " but the " + evidence;
    return {found == SectorOrder::Dos ? OrderFinding::Dos : OrderFinding::Block, evidence};
  }
  const std::string reasons =
      "no p-System directory (block order: " + asBlocks.summary + "; DOS order: " + asDos.summary + ")";
  if (declared) {
    return {*declared == SectorOrder::Dos ? OrderFinding::Dos : OrderFinding::Block, header + reasons};
  }
  return {OrderFinding::NoDirectory, reasons + SecondOpinion(disk, dosView)};
}

Bytes ToBlockOrder(ByteSpan disk, SectorOrder order) {
  if (order == SectorOrder::Block) return Bytes(disk.begin(), disk.end());
  if (disk.size() != FloppyBytes) return {};
  return GatherBlocks(disk, BlockCount);
}

Bytes ToDosOrder(ByteSpan volume) {
  // The interleave is its own inverse within a track, so scattering is gathering once more.
  return ToBlockOrder(volume, SectorOrder::Dos);
}

std::string FindingWord(OrderFinding finding) {
  switch (finding) {
    case OrderFinding::Dos: return "dos";
    case OrderFinding::Block: return "block";
    case OrderFinding::Ambiguous: return "ambiguous";
    case OrderFinding::NoDirectory: break;
  }
  return "unknown";
}

}  // namespace volume
