// A full conversion run through the conversion core and the record layer, beside the raw floor:
// the same 560 positioned reads and 560 positioned writes of 256 bytes as bare system calls.
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/raw_floor.h"
#include "conversion/block_transfer.h"
#include "conversion/conversion_run.h"

namespace {

// A report that keeps only the newest texts, so repeated runs cost the same.
class QuietReport : public TConversionReport {
 public:
  void SetBrowseEnabled(bool) override {}
  void SetStepperEnabled(bool) override {}
  void ShowMessage(const std::string& text) override { lastMessage = text; }
  void AppendLogLine(const std::string& line) override { lastLine = line; }
  void SetStatusText(const std::string& text) override { status = text; }
  std::string lastMessage, lastLine, status;
};

BENCHMARK(bench::RawTransferFloor)->Name("BM_RawTransferFloor")->Unit(benchmark::kMicrosecond);

void BM_ConversionRun(benchmark::State& state) {
  const bench::BenchFiles& files = bench::Files();
  QuietReport report;
  SetConversionReport(&report);
  for (auto _ : state) {
    RunConversion(files.source, files.dest, report);
  }
  SetConversionReport(nullptr);
  benchmark::DoNotOptimize(report.status);
}
BENCHMARK(BM_ConversionRun)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReportRatios(argc, argv, {{"BM_ConversionRun", "BM_RawTransferFloor", 1.2}});
}
