// The steps every change of a held image shares, whoever makes it: a host file put on the volume
// (its name, kind and stored bytes), what the changed volume must then hold, and the image's bytes
// with the changed volume in place.
#pragma once

#include <optional>
#include <string>

#include "volume/image.h"
#include "volume/order.h"
#include "volume/volume_writer.h"

namespace volume {

// The name a host file (its last part) goes onto the volume with, before upper-casing: a file got
// as NAME.TEXT.txt goes back as NAME.TEXT.
std::string NameForHostFile(const std::string& lastPart);

// Text as a host keeps it: well-formed UTF-8 (plain ASCII among it) with line ends, and no control
// character but tab and form feed.
bool IsHostText(ByteSpan bytes);

// The Editor opens only names ending in .TEXT: a host's .TXT becomes .TEXT, any other name gets
// it, in place of the host's own suffix where the name would grow past 15 characters.
std::string TextFileName(const std::string& name);

// The bytes a host file is stored with as `kind`: text encoded as the Editor writes it, which must
// read back as the lines it came from; any other kind as given. Empty, or why it cannot go on.
std::string StoredContents(int kind, Bytes host, Bytes& contents);

// A host file to put on a volume: the last part of its name, its bytes, and the kind and name the
// user chose, if any.
struct HostFile {
  std::string lastPart;
  Bytes bytes;
  int kind = -1;                    // -1: from the name's suffix, else from the content
  std::optional<std::string> name;  // none: from the host file's name
};

// The step that refused a host file: its name, its contents, or the volume (no room, the name taken).
enum class HostFileStep { Name, Contents, Volume };

struct HostFilePut {
  NewFile file;  // as put, or as far as it got: the name and kind taken
  EditOutcome outcome;
  HostFileStep step = HostFileStep::Volume;
};

// Puts a host file on the volume dated `date`, the one way trovik-cli and the page both put one,
// and expects it in `expected`; a refused file leaves both unchanged. The name is the chosen one or
// the host file's, upper-cased; the kind the chosen one, else the name's suffix's (.TEXT, .CODE,
// .DATA), else text for host text and data for any other bytes; a text file's name ends in .TEXT.
HostFilePut PutHostFile(Bytes& volume, StoredFiles& expected, HostFile host, std::uint16_t date, Placement placement,
                        bool replace);

// After a put of `file` under `name`: the file a change replaced (whose name may differ in letter
// case) is no longer expected, the new one is.
void ExpectPut(StoredFiles& expected, const std::string& name, const StoredFile& file);

// The image file's bytes with the changed volume in place, in the order the image was found in.
Bytes ImageWithVolume(ByteSpan file, const ImageLayout& layout, OrderFinding order, ByteSpan changed);

}  // namespace volume
