// The name a volume's file takes on a host.
#include "volume/host_name.h"

#include <string_view>

namespace volume {

std::string SafeHostName(const std::string& name) {
  std::string safe;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    const bool refused =
        code < 0x20 || code >= 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    safe += refused ? '_' : c;
  }
  for (char& c : safe) {
    if (c != '.') break;
    c = '_';
  }
  return safe.empty() ? "_" : safe;
}

}  // namespace volume
