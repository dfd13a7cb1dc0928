// A full conversion run through the conversion core and the record layer, beside the raw floor:
// the same 560 positioned reads and 560 positioned writes of 256 bytes as bare system calls.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "bench_ratio.h"
#include "block_transfer.h"
#include "conversion_run.h"
#include "disk_images.h"

namespace {

// A window that keeps only the newest texts, so repeated runs cost the same.
class QuietWindow : public TConversionWindow, public TTransferSink {
 public:
  QuietWindow(std::string source, std::string dest) : source_(std::move(source)), dest_(std::move(dest)) {}
  std::string SourceName() override { return source_; }
  std::string DestinationName() override { return dest_; }
  void SetBrowseEnabled(bool) override {}
  void SetStepperEnabled(bool) override {}
  void ShowMessage(const std::string& text) override { lastMessage = text; }
  void AppendLogLine(const std::string& line) override { lastLine = line; }
  void SetStatusText(const std::string& text) override { status = text; }
  std::string lastMessage, lastLine, status;

 private:
  std::string source_, dest_;
};

struct Files {
  fixtures::TempFolder folder;
  std::string source = folder / "disk.dsk";
  std::string dest = folder / "temp.vol";
  Files() { fixtures::WriteFile(source, fixtures::StampedImage()); }
};

Files& BenchFiles() {
  static Files files;
  return files;
}

constexpr int kFirstHalf[8] = {0, 13, 11, 9, 7, 5, 3, 1};
constexpr int kSecondHalf[8] = {14, 12, 10, 8, 6, 4, 2, 15};

void BM_RawTransferFloor(benchmark::State& state) {
  const Files& files = BenchFiles();
  unsigned char record[256];
  for (auto _ : state) {
    const int in = open(files.source.c_str(), O_RDWR | O_CLOEXEC);
    const int out = open(files.dest.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (int block = 0; block < 280; ++block) {
      const int base = block / 8 * 16;
      for (int half = 0; half < 2; ++half) {
        const int sector = half == 0 ? kFirstHalf[block % 8] : kSecondHalf[block % 8];
        if (pread(in, record, 256, static_cast<off_t>(base + sector) * 256) != 256) state.SkipWithError("read");
      }
      for (int half = 0; half < 2; ++half) {
        if (pwrite(out, record, 256, static_cast<off_t>(2 * block + half) * 256) != 256) state.SkipWithError("write");
      }
    }
    close(out);
    close(in);
  }
}
BENCHMARK(BM_RawTransferFloor)->Unit(benchmark::kMicrosecond);

void BM_ConversionRun(benchmark::State& state) {
  const Files& files = BenchFiles();
  QuietWindow window(files.source, files.dest);
  SetTransferSink(&window);
  for (auto _ : state) {
    RunConversion(window);
  }
  SetTransferSink(nullptr);
  benchmark::DoNotOptimize(window.status);
}
BENCHMARK(BM_ConversionRun)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReportRatios(argc, argv, {{"BM_ConversionRun", "BM_RawTransferFloor", 1.2}});
}
