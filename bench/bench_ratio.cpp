// Collects every repetition of every benchmark, pairs the repetitions of a measured benchmark with
// those of its baseline by their index, and prints the spread of the ratios.
#include "bench/bench_ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace bench {
namespace {

// Control enters at RunAndReportRatios, which runs the benchmarks through a CollectingReporter and
// afterwards works only from the map that reporter filled. The map is keyed by benchmark name and
// each list is indexed by repetition number, so equal indexes in two lists form a pair. SpreadOf
// reduces a list of figures to its spread, and PrintRatio writes one spread with its verdict.
constexpr int kRepetitions = 15;

struct Repetition {
  double wallSeconds = 0;  // per iteration
  double cpuSeconds = 0;
};

// Keeps each repetition and lets the console show only the aggregates and any errors.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        // The function name alone, without suffixes such as /real_time, so that the plain names
        // given in a Ratio find their entry.
        auto& list = repetitions[run.run_name.function_name];
        const auto index = static_cast<std::size_t>(run.repetition_index);
        // The repetition's own number picks the slot, not the order of arrival; slots grown past
        // but not filled stay at zero.
        if (list.size() <= index) list.resize(index + 1);
        // The library accumulates seconds over all iterations: 0.5 s over 100 iterations is kept
        // as 0.005.
        list[index] = {run.real_accumulated_time / static_cast<double>(run.iterations),
                       run.cpu_accumulated_time / static_cast<double>(run.iterations)};
      }
      const bool aggregate =
          run.run_type == Run::RT_Aggregate && (run.aggregate_name == "median" || run.aggregate_name == "cv");
      // A benchmark run only once has no aggregates, so its single run is shown instead.
      if (aggregate || run.error_occurred || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  std::map<std::string, std::vector<Repetition>> repetitions;
};

}  // namespace

// Takes a copy because it sorts; an empty set gives zeros with a count of 0.
Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  spread.count = values.size();
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  spread.min = values.front();
  spread.max = values.back();
  const std::size_t middle = values.size() / 2;
  // An even count takes the mean of the two middle values: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  spread.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return spread;
}

void PrintRatio(const std::string& measured, const std::string& baseline, const Spread& wall, double cpuMedian,
                double goal) {
  std::printf("ratio %s / %s: min %.3f, median %.3f, max %.3f over %zu pairs", measured.c_str(), baseline.c_str(),
              wall.min, wall.median, wall.max, wall.count);
  if (cpuMedian >= 0) std::printf("; cpu median %.3f", cpuMedian);
  // A median equal to the goal still meets it.
  if (goal > 0)
    std::printf("; goal at most %.2f: %s\n", goal, wall.median <= goal ? "met" : "NOT met");
  else
    std::printf("; for reference\n");
  std::fflush(stdout);
}

int RunAndReportRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  // Repeated in random interleaving, so that drift of the machine (page cache, other load) falls
  // on both sides of a pair alike; options given on the command line come after, and win.
  std::vector<char*> args{argv[0]};
  // Named locals, because args keeps pointers into their text until the library has parsed it.
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRepetitions);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.push_back(repetitions.data());
  args.push_back(interleave.data());
  args.insert(args.end(), argv + 1, argv + argc);
  // Counted before the closing null pointer is added, as argc never includes it.
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  // Initialize removes the flags it knows and lowers argc, so whatever is left is reported as
  // unrecognized and ends the run with 1.
  benchmark::Initialize(&argc, args.data());
  if (benchmark::ReportUnrecognizedArguments(argc, args.data())) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-34s %12s %12s %12s %12s\n", "per iteration (ms)", "wall min", "wall median", "wall max",
              "cpu median");
  for (const auto& [name, list] : reporter.repetitions) {
    std::vector<double> wall, cpu;
    for (const Repetition& repetition : list) {
      wall.push_back(repetition.wallSeconds * 1e3);
      cpu.push_back(repetition.cpuSeconds * 1e3);
    }
    const Spread w = SpreadOf(wall);
    std::printf("%-34s %12.4f %12.4f %12.4f %12.4f\n", name.c_str(), w.min, w.median, w.max, SpreadOf(cpu).median);
  }
  for (const Ratio& ratio : ratios) {
    const auto measured = reporter.repetitions.find(ratio.measured);
    const auto baseline = reporter.repetitions.find(ratio.baseline);
    const auto plus = ratio.plus ? reporter.repetitions.find(ratio.plus) : reporter.repetitions.end();
    // A benchmark left out by a filter has no entry, and its ratios are passed over.
    if (measured == reporter.repetitions.end() || baseline == reporter.repetitions.end()) continue;
    if (ratio.plus && plus == reporter.repetitions.end()) continue;
    std::vector<double> wall, cpu;
    std::size_t pairs = std::min(measured->second.size(), baseline->second.size());
    if (ratio.plus) pairs = std::min(pairs, plus->second.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      const Repetition& m = measured->second[i];
      // A copy, so that adding the second cost leaves the stored figures intact for later ratios.
      // With 4 ms measured against 2 ms plus 3 ms, the ratio is 0.8.
      Repetition b = baseline->second[i];
      if (ratio.plus) {
        b.wallSeconds += plus->second[i].wallSeconds;
        b.cpuSeconds += plus->second[i].cpuSeconds;
      }
      // A baseline of zero cannot be divided by, so wall and CPU may end with different numbers of
      // pairs.
      if (b.wallSeconds > 0) wall.push_back(m.wallSeconds / b.wallSeconds);
      if (b.cpuSeconds > 0) cpu.push_back(m.cpuSeconds / b.cpuSeconds);
    }
    if (wall.empty()) continue;
    const std::string baselineName =
        ratio.plus ? "(" + std::string(ratio.baseline) + " + " + ratio.plus + ")" : std::string(ratio.baseline);
    // The -1 tells PrintRatio that there is no CPU figure.
    PrintRatio(ratio.measured, baselineName, SpreadOf(wall), cpu.empty() ? -1 : SpreadOf(cpu).median, ratio.goal);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
