// The Windows reading of a name, done on the text alone.
#include "platform/files/windows_names.h"

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsRelativePart(const std::string& part) { return part == "." || part == ".."; }

}  // namespace

TWindowsName ReadWindowsName(const std::string& typed) {
  TWindowsName name;
  std::size_t start = 0;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (typed.size() >= 2 && typed[1] == ':' && letter(typed[0])) start = 2;
  name.rooted = start < typed.size() && IsSeparator(typed[start]);
  name.folderOnly = start < typed.size() && IsSeparator(typed.back());

  while (start < typed.size()) {
    std::size_t end = start;
    while (end < typed.size() && !IsSeparator(typed[end])) ++end;
    std::string part = typed.substr(start, end - start);
    const bool followedBySeparator = end < typed.size();
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!name.parts.empty() && name.parts.back() != "..")
        name.parts.pop_back();
      else if (!name.rooted)
        name.parts.push_back(part);
      continue;
    }
    const bool onlyDots = part.find_first_not_of('.') == std::string::npos;
    if (followedBySeparator && part.back() == '.' && !onlyDots) part.pop_back();
    name.parts.push_back(part);
  }

  // The end of the whole name, once "." and ".." are gone, loses its trailing dots and spaces; a
  // last part made only of them leaves the name naming the folder it stands in.
  if (!name.folderOnly && !name.parts.empty() && !IsRelativePart(name.parts.back())) {
    std::string& last = name.parts.back();
    const std::size_t kept = last.find_last_not_of(". ");
    if (kept == std::string::npos) {
      name.parts.pop_back();
      name.folderOnly = true;
    } else {
      last.erase(kept + 1);
    }
  }
  return name;
}

}  // namespace platform
