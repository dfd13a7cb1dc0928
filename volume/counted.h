// A count told with its noun, as every message of the program tells one: "1 block", "2 blocks".
#pragma once

#include <cstdint>
#include <string>

namespace volume {

inline std::string Counted(std::int64_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace volume
