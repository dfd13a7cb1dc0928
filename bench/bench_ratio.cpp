// Collects each benchmark's time per iteration while the console reporter prints as usual.
#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {
namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
        perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int RunAndReportRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Ratio& ratio : ratios) {
    const auto measured = reporter.perIteration.find(ratio.measured);
    const auto baseline = reporter.perIteration.find(ratio.baseline);
    if (measured == reporter.perIteration.end() || baseline == reporter.perIteration.end() || baseline->second <= 0) continue;
    const double value = measured->second / baseline->second;
    std::printf("ratio %s / %s = %.3f (goal at most %.2f): %s\n", ratio.measured, ratio.baseline, value, ratio.goal,
                value <= ratio.goal ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
