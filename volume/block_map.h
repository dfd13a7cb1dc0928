// Who holds each block of a volume: the boot blocks, the directory, a listed file, two files at
// once, or no one; drawn by map and by the page's picture of the volume.
#pragma once

#include <vector>

#include "volume/directory.h"

namespace volume {

enum BlockOwner : int { BootBlock = -1, DirectoryBlock = -2, FreeBlock = -3, ClaimedTwice = -4 };

// One owner per block of the volume's own blocks (the image's blocks past its count are no part of
// it): a BlockOwner, or the index in `directory.entries` of the one file that holds the block.
std::vector<int> BlockOwners(const Directory& directory, int imageBlocks);

}  // namespace volume
