// The steps every change of a held image shares.
#include "volume/change.h"

#include <algorithm>

#include "format/kinds.h"
#include "format/names.h"
#include "format/text_file.h"

namespace volume {

std::string NameForHostFile(const std::string& lastPart) {
  std::string name = lastPart;
  const std::string upper = VolumeFileName(name);
  if (upper.size() > 9 && upper.compare(upper.size() - 9, 9, ".TEXT.TXT") == 0) name.resize(name.size() - 4);
  return name;
}

std::string StoredContents(int kind, Bytes host, Bytes& contents) {
  if (kind != TextKind) {
    contents = std::move(host);
    return "";
  }
  EncodedText text = EncodeText(host);
  if (!text.error.empty()) return text.error;
  if (DecodeText(text.bytes).text != NormalizedText(host)) return "the text does not read back as given";
  contents = std::move(text.bytes);
  return "";
}

void ExpectPut(StoredFiles& expected, const std::string& name, const StoredFile& file) {
  const std::string stored = VolumeFileName(name);
  if (const auto old = std::find_if(expected.begin(), expected.end(),
                                    [&](const auto& entry) { return VolumeFileName(entry.first) == stored; });
      old != expected.end()) {
    expected.erase(old);
  }
  expected[stored] = file;
}

Bytes ImageWithVolume(ByteSpan file, const ImageLayout& layout, OrderFinding order, ByteSpan changed) {
  const Bytes disk = order == OrderFinding::Dos ? ToDosOrder(changed) : Bytes(changed.begin(), changed.end());
  Bytes image(file.begin(), file.end());
  std::copy(disk.begin(), disk.end(), image.begin() + static_cast<std::ptrdiff_t>(layout.dataOffset));
  return image;
}

}  // namespace volume
