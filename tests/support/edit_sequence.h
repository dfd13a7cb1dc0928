// Random sequences of volume changes for the fuzz target and the tests: each step is checked
// against a model of what the volume should hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fixtures {

// Reads `data` as a list of put, remove, rename, set (a file's kind and date) and crunch steps on
// a fresh volume and applies them with the volume writer. After each step the volume must pass the
// check and hold exactly the files the model expects, each byte for byte; a refused step must leave
// the volume byte-identical and be refused for a reason the model agrees with. Returns "" or the
// first failure, naming the step.
std::string CheckEditSequence(const std::uint8_t* data, std::size_t size);

}  // namespace fixtures
