// A file copied from one volume onto another as a reader of the first sees it: the same name,
// the whole kind word, the date and every byte, the last block's count included.
#pragma once

#include <string>

#include "volume/volume_writer.h"

namespace volume {

// Puts `file`, read from another volume, onto `to` under `name` as PutFile puts a new file.
EditOutcome CopyFile(const std::string& name, const StoredFile& file, Bytes& to, Placement placement, bool replace);

}  // namespace volume
