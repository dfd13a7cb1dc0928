// The raw transfer floor, written as plainly as the system allows so that it stays a floor.
#include "bench/raw_floor.h"

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/upper.h"

namespace bench {

// Lays out the files once and then times plain system calls over them. The constructor writes the
// source image, an empty destination and the other entries; RawTransfer copies between the names
// as they are on disk, and the registered benchmark repeats it. The typed names are only
// upper-cased strings, with no files made under them.
BenchFiles::BenchFiles(int otherEntries) : typedSource(fixtures::Upper(source)), typedDest(fixtures::Upper(dest)) {
  fixtures::WriteFile(source, fixtures::StampedImage());
  fixtures::WriteFile(dest, {});
  for (int entry = 0; entry < otherEntries; ++entry) {
    fixtures::WriteFile(folder / ("download-" + std::to_string(entry) + ".bin"), {});
  }
}

bool RawTransfer(const std::string& source, const std::string& dest) {
  unsigned char record[256];
  bool ok = true;
  const int in = open(source.c_str(), O_RDWR | O_CLOEXEC);
  const int out = open(dest.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  for (int block = 0; block < 280; ++block) {
    // Eight blocks to a track of 16 sectors: block 13 starts at sector 16, and its halves go to
    // records 26 and 27.
    const int base = block / 8 * 16;
    for (int half = 0; half < 2; ++half) {
      const int sector = half == 0 ? fixtures::FirstHalfSector[block % 8] : fixtures::SecondHalfSector[block % 8];
      // A failed open needs no check of its own, since reading from descriptor -1 fails here.
      ok &= pread(in, record, 256, static_cast<off_t>(base + sector) * 256) == 256;
    }
    for (int half = 0; half < 2; ++half) {
      ok &= pwrite(out, record, 256, static_cast<off_t>(2 * block + half) * 256) == 256;
    }
  }
  ok &= close(out) == 0;
  ok &= close(in) == 0;
  return ok;
}

void RegisterRawTransferFloor(const BenchFiles& (*files)()) {
  benchmark::RegisterBenchmark("BM_RawTransferFloor",
                               [files](benchmark::State& state) {
                                 // Asked for when the benchmark runs, not when it is registered,
                                 // and ahead of the timed loop.
                                 const BenchFiles& bench = files();
                                 for (auto _ : state) {
                                   if (!RawTransfer(bench.source, bench.dest))
                                     state.SkipWithError("raw transfer failed");
                                 }
                               })
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}

}  // namespace bench
