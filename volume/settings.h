// Changing what the directory says of a volume or a file after the fact: the volume's name and
// date, a file's kind and date. Only those bytes change (and the duplicate directory with them);
// on failure the volume is left as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "volume/volume_writer.h"

namespace volume {

EditOutcome SetVolumeName(Bytes& volume, std::string_view name);
EditOutcome SetVolumeDate(Bytes& volume, std::uint16_t date);
// `kind` replaces bits 0-3 of the kind word; a Filer flag above them stays.
EditOutcome SetFileKind(Bytes& volume, std::string_view name, int kind);
EditOutcome SetFileDate(Bytes& volume, std::string_view name, std::uint16_t date);

}  // namespace volume
