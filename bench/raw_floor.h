// The stamped source image the benchmarks convert, and the raw floor every conversion is measured
// against: the same 560 positioned reads and 560 positioned writes of 256 bytes as bare system calls.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/disk_images.h"

namespace bench {

// A stamped DOS-order image `disk.dsk` and an earlier result `temp.vol` in a folder that also holds
// other entries, as a downloads folder does. The floor uses the names as they are on disk; the
// program gets them as its fields hold them, in upper case, and must find them ignoring case.
struct BenchFiles {
  fixtures::TempFolder folder;
  std::string source = folder / "disk.dsk";
  std::string dest = folder / "temp.vol";
  std::string typedSource, typedDest;
  explicit BenchFiles(int otherEntries);
};

// Reads the two sectors of every block in map order and writes them in block order, with nothing
// in between; false when any call fails.
bool RawTransfer(const std::string& source, const std::string& dest);

// Registers the floor as BM_RawTransferFloor over `files`, timed like every other benchmark here.
void RegisterRawTransferFloor(const BenchFiles& (*files)());

}  // namespace bench
