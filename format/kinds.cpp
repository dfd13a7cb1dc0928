// Kind codes to names and back.
#include "format/kinds.h"

#include "format/names.h"

namespace volume {

std::string KindName(int kind) {
  static constexpr const char* kNames[] = {"untyped", "bad",  "code", "text",     "info",
                                           "data",    "graf", "foto", "securedir"};
  if (kind >= 0 && kind < 9) return kNames[kind];
  return "kind " + std::to_string(kind);
}

int KindFromWord(std::string_view word) {
  // Bad-block files and subdirectories are made by the system itself, never from a host file.
  for (int kind : {UntypedKind, CodeKind, TextKind, InfoKind, DataKind, GrafKind, FotoKind}) {
    if (word == KindName(kind)) return kind;
  }
  return -1;
}

int KindFromSuffix(std::string_view name) {
  const std::string upper = VolumeFileName(name);
  auto endsWith = [&](std::string_view suffix) {
    return upper.size() > suffix.size() && upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith(".TEXT")) return TextKind;
  if (endsWith(".CODE")) return CodeKind;
  if (endsWith(".DATA")) return DataKind;
  return -1;
}

}  // namespace volume
