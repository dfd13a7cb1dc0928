// A full conversion run through the conversion core and the record layer, beside the raw floor:
// the same 560 positioned reads and 560 positioned writes of 256 bytes as bare system calls.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "block_transfer.h"
#include "conversion_run.h"
#include "raw_floor.h"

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

BENCHMARK(bench::RawTransferFloor)->Name("BM_RawTransferFloor")->Unit(benchmark::kMicrosecond);

void BM_ConversionRun(benchmark::State& state) {
  const bench::BenchFiles& files = bench::Files();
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
