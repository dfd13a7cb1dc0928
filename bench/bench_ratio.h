// Runs the registered benchmarks in interleaved repetitions and prints, for each pair of them, how
// many times the first costs the second: one ratio per repetition, shown as min / median / max.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Ratio {
  const char* measured;
  const char* baseline;
  double goal;  // the most `measured` may cost, in units of `baseline`; 0 for a figure kept for reference
  const char* plus = nullptr;  // a second benchmark whose cost the baseline includes, repetition by repetition
};

// The spread of a set of figures.
struct Spread {
  double min = 0, median = 0, max = 0;
  std::size_t count = 0;
};
Spread SpreadOf(std::vector<double> values);

// One line per ratio: "ratio A / B: min x, median y, max z over n pairs; cpu median c; goal ...: met".
// The verdict is the median's. `cpuMedian` below zero leaves the CPU figure out.
void PrintRatio(const std::string& measured, const std::string& baseline, const Spread& wall, double cpuMedian,
                double goal);

// The repetitions default to 15, interleaved at random, each timed by the wall clock.
int RunAndReportRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace bench
