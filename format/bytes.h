// The bytes every reader and writer of the format takes: a view of a disk or file, an owned
// buffer, and the 512-byte block they are counted in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace volume {

using ByteSpan = std::span<const std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t BlockBytes = 512;

}  // namespace volume
