// The steps every change of a held image shares.
#include "volume/change.h"

#include <algorithm>

#include "format/directory_layout.h"
#include "format/kinds.h"
#include "format/names.h"
#include "format/text_file.h"
#include "platform/files/utf8.h"

namespace volume {

std::string NameForHostFile(const std::string& lastPart) {
  std::string name = lastPart;
  const std::string upper = VolumeFileName(name);
  if (upper.size() > 9 && upper.compare(upper.size() - 9, 9, ".TEXT.TXT") == 0) name.resize(name.size() - 4);
  return name;
}

bool IsHostText(ByteSpan bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool lineEnd = false;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    if (!platform::utf8::DecodeNext(text, at, code)) return false;
    lineEnd = lineEnd || code == '\n' || code == '\r';
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (control && code != '\n' && code != '\r' && code != '\t' && code != '\f') return false;
  }
  return lineEnd;
}

std::string TextFileName(const std::string& name) {
  const auto endsWith = [&](const std::string& suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith(".TEXT")) return name;
  const std::size_t dot = name.find_last_of('.');
  const std::string stem = dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
  if (endsWith(".TXT") ||
      (name.size() + 5 > static_cast<std::size_t>(MaxFileNameLength) && stem.size() < name.size())) {
    return stem + ".TEXT";
  }
  return name + ".TEXT";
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

HostFilePut PutHostFile(Bytes& volume, StoredFiles& expected, HostFile host, std::uint16_t date, Placement placement,
                        bool replace) {
  HostFilePut put;
  NewFile& file = put.file;
  file.name = VolumeFileName(host.name ? *host.name : NameForHostFile(host.lastPart));
  file.kind = host.kind >= 0 ? host.kind : KindFromSuffix(file.name);
  if (file.kind < 0) file.kind = IsHostText(host.bytes) ? TextKind : DataKind;
  if (file.kind == TextKind) file.name = TextFileName(file.name);
  if (std::string why = FileNameProblem(file.name); !why.empty()) {
    put.outcome = {EditFailure::BadName, why};
    put.step = HostFileStep::Name;
    return put;
  }
  file.date = date;
  if (std::string why = StoredContents(file.kind, std::move(host.bytes), file.contents); !why.empty()) {
    put.outcome = {EditFailure::BadFile, why};
    put.step = HostFileStep::Contents;
    return put;
  }
  put.outcome = PutFile(volume, file, placement, replace);
  if (put.outcome.Ok()) ExpectPut(expected, file.name, {file.kind, file.date, file.contents});
  return put;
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
