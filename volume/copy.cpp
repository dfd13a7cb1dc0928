// Copying a file between volumes.
#include "volume/copy.h"

namespace volume {

EditOutcome CopyFile(const std::string& name, const StoredFile& file, Bytes& to, Placement placement, bool replace) {
  // The kind word goes over whole, so a Filer flag a file carries stays with it; the bytes are
  // the stored ones, so a TEXT file keeps its pages exactly.
  return PutFile(to, NewFile{.name = name, .kind = file.kindWord, .contents = file.bytes, .date = file.date}, placement,
                 replace);
}

}  // namespace volume
