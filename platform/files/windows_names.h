// How the Windows file API reads a name before it looks anything up, as a plain rule: the POSIX
// backend resolves what it gives, and both backends refuse a name that is left naming no file.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct TWindowsName {
  bool rooted = false;             // starts at the root folder ("\" or "/", after any drive letter)
  std::vector<std::string> parts;  // folders, then the last part; ".." only at the start of a relative name
  bool folderOnly = false;         // the name ends in a separator, so its last part must be a folder

  // Nothing is left but the current folder: "", "   ", "...", "C:", "X\..".
  bool NamesNothing() const { return !rooted && parts.empty(); }
};

// Reads a name as typed: a leading drive letter with its colon is dropped; "\" and "/" both
// separate parts and runs of them count as one; "." parts are dropped and ".." takes back the part
// before it in the text, before anything is looked up (never above the root); a part followed by
// a separator loses one trailing dot; and the name's last part loses all its trailing dots and
// spaces, unless the name ends in a separator.
TWindowsName ReadWindowsName(const std::string& typed);

}  // namespace platform
