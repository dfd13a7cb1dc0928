// The name a volume's file takes on a host, wherever it is taken out: by get, or by the page's
// download.
#pragma once

#include <string>

namespace volume {

// A volume file name as a host file name: no folder separators or characters Windows refuses,
// no control characters or bytes above 0x7F, and no leading dot (so neither "." nor ".." nor a
// hidden file).
std::string SafeHostName(const std::string& name);

}  // namespace volume
