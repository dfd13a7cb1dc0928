// The stamped source image the benchmarks convert, and the raw floor every conversion is measured
// against: the same 560 positioned reads and 560 positioned writes of 256 bytes as bare system calls.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/disk_images.h"

namespace bench {

// A stamped DOS-order image and a destination name beside it, in a folder of their own.
struct BenchFiles {
  fixtures::TempFolder folder;
  std::string source = folder / "disk.dsk";
  std::string dest = folder / "temp.vol";
  BenchFiles();
};

// Made on first use and kept for the whole run, so no benchmark pays for writing the image.
const BenchFiles& Files();

// Reads the two sectors of every block in map order and writes them in block order, with nothing
// in between; false when any call fails.
bool RawTransfer(const std::string& source, const std::string& dest);

// The floor as a benchmark, registered by each benchmark program as BM_RawTransferFloor.
void RawTransferFloor(benchmark::State& state);

}  // namespace bench
