// Who holds each block of a volume.
#include "volume/block_map.h"

#include <algorithm>

namespace volume {

std::vector<int> BlockOwners(const Directory& directory, int imageBlocks) {
  const int volumeBlocks = UsableBlocks(directory, imageBlocks);
  std::vector<int> owners(static_cast<std::size_t>(volumeBlocks), FreeBlock);
  for (int b = 0; b < std::min(volumeBlocks, directory.FilesStart()); ++b) {
    owners[static_cast<std::size_t>(b)] = b < 2 ? BootBlock : DirectoryBlock;
  }
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const DirectoryEntry& e = directory.entries[i];
    for (int b = std::max(e.firstBlock, 0); b < std::min(e.nextBlock, volumeBlocks); ++b) {
      int& owner = owners[static_cast<std::size_t>(b)];
      owner = owner == FreeBlock ? static_cast<int>(i) : ClaimedTwice;
    }
  }
  return owners;
}

}  // namespace volume
