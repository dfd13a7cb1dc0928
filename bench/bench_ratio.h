// Runs the registered benchmarks and prints, for each pair, how many times the first costs the second.
#pragma once

#include <vector>

namespace bench {

struct Ratio {
  const char* measured;
  const char* baseline;
  double goal;  // the most `measured` may cost, in units of `baseline`
};

int RunAndReportRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace bench
