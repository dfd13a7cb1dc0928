// A full conversion run through the conversion core and the record layer, beside the raw floor:
// the same 560 positioned reads and 560 positioned writes of 256 bytes as bare system calls. The
// core gets upper-case names in a folder of 1,000 entries; the floor the names as they are on disk.
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/raw_floor.h"
#include "conversion/block_transfer.h"
#include "conversion/conversion_run.h"

namespace {

const bench::BenchFiles& Files() {
  static const bench::BenchFiles files(1000);
  return files;
}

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

void BM_ConversionRun(benchmark::State& state) {
  const bench::BenchFiles& files = Files();
  QuietReport report;
  SetConversionReport(&report);
  for (auto _ : state) {
    report.lastMessage.clear();
    RunConversion(files.typedSource, files.typedDest, report);
    if (report.lastMessage.rfind(ConvertedMessage, 0) != 0) state.SkipWithError("the run did not convert");
  }
  SetConversionReport(nullptr);
  benchmark::DoNotOptimize(report.status);
}
BENCHMARK(BM_ConversionRun)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::RegisterRawTransferFloor(Files);
  return bench::RunAndReportRatios(argc, argv, {{"BM_ConversionRun", "BM_RawTransferFloor", 1.15}});
}

// One open of the source by its upper-case name in the folder of 1,000 entries: the lookup
// ignoring case that every run starts with, on its own.
namespace {

void BM_LookupUpperCaseInBusyFolder(benchmark::State& state) {
  const bench::BenchFiles& files = Files();
  for (auto _ : state) {
    platform::TRecordFile file;
    file.OpenForReading(files.typedSource);
    file.Close();
  }
}
BENCHMARK(BM_LookupUpperCaseInBusyFolder)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
