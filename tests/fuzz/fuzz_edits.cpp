// Fuzzes changing a volume: random sequences of put, rm, rename and crunch, each step checked
// against a model of the files the volume should hold (see tests/support/edit_sequence.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/edit_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = fixtures::CheckEditSequence(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "edits: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
