// The steps every change of a held image shares, whoever makes it: the name and the stored bytes
// of a host file put on the volume, what the changed volume must then hold, and the image's bytes
// with the changed volume in place.
#pragma once

#include <string>

#include "volume/image.h"
#include "volume/order.h"
#include "volume/volume_writer.h"

namespace volume {

// The name a host file (its last part) goes onto the volume with, before upper-casing: a file got
// as NAME.TEXT.txt goes back as NAME.TEXT.
std::string NameForHostFile(const std::string& lastPart);

// The bytes a host file is stored with as `kind`: text encoded as the Editor writes it, which must
// read back as the lines it came from; any other kind as given. Empty, or why it cannot go on.
std::string StoredContents(int kind, Bytes host, Bytes& contents);

// After a put of `file` under `name`: the file a change replaced (whose name may differ in letter
// case) is no longer expected, the new one is.
void ExpectPut(StoredFiles& expected, const std::string& name, const StoredFile& file);

// The image file's bytes with the changed volume in place, in the order the image was found in.
Bytes ImageWithVolume(ByteSpan file, const ImageLayout& layout, OrderFinding order, ByteSpan changed);

}  // namespace volume
