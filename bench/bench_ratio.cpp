// Collects each benchmark's time per iteration while the console reporter prints as usual.
#include "bench/bench_ratio.h"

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
      // With repetitions the mean stands for the benchmark; a single run stands for itself.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
        perIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
        perIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int RunAndReportRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  // Unless told otherwise, repeat in random interleaving so that drift of the machine (page cache,
  // write-back, other load) falls on both sides of a ratio alike.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=12";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  if (argc == 1) {
    args.push_back(repetitions.data());
    args.push_back(interleave.data());
    args.push_back(aggregates.data());
  }
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Ratio& ratio : ratios) {
    const auto measured = reporter.perIteration.find(ratio.measured);
    const auto baseline = reporter.perIteration.find(ratio.baseline);
    if (measured == reporter.perIteration.end() || baseline == reporter.perIteration.end() || baseline->second <= 0)
      continue;
    const double value = measured->second / baseline->second;
    std::printf("ratio %s / %s = %.3f (goal at most %.2f): %s\n", ratio.measured, ratio.baseline, value, ratio.goal,
                value <= ratio.goal ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
