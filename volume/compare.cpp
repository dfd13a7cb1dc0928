// Comparing two volumes file by file.
#include "volume/compare.h"

#include <algorithm>
#include <map>

namespace volume {

namespace {

std::map<std::string, ComparedFile> FilesOf(ByteSpan volume, const Directory& directory) {
  std::map<std::string, ComparedFile> files;
  for (const DirectoryEntry& entry : directory.entries) {
    // A second file of one name is damage the check tells; the first is the one a reader finds.
    files.emplace(entry.name, ComparedFile{entry.kind, entry.dateWord, entry.date, FileBytes(volume, entry)});
  }
  return files;
}

}  // namespace

bool VolumeComparison::Same() const {
  return !nameDiffers && !dateDiffers && !blocksDiffer &&
         std::all_of(files.begin(), files.end(), [](const FileComparison& file) { return file.Same(); });
}

VolumeComparison CompareVolumes(ByteSpan first, const Directory& firstDirectory, ByteSpan second,
                                const Directory& secondDirectory) {
  VolumeComparison comparison;
  comparison.nameDiffers = firstDirectory.volumeName != secondDirectory.volumeName;
  comparison.dateDiffers = firstDirectory.dateWord != secondDirectory.dateWord;
  comparison.blocksDiffer = firstDirectory.blocks != secondDirectory.blocks;
  const std::map<std::string, ComparedFile> firstFiles = FilesOf(first, firstDirectory);
  const std::map<std::string, ComparedFile> secondFiles = FilesOf(second, secondDirectory);
  std::map<std::string, FileComparison> byName;
  for (const auto& [name, file] : firstFiles) byName[name].first = file;
  for (const auto& [name, file] : secondFiles) byName[name].second = file;
  for (auto& [name, file] : byName) {
    file.name = name;
    if (file.first && file.second) {
      const ComparedFile& a = *file.first;
      const ComparedFile& b = *file.second;
      file.kindDiffers = a.kind != b.kind;
      file.dateDiffers = a.dateWord != b.dateWord;
      const auto parted = std::mismatch(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end());
      file.bytesDiffer = parted.first != a.bytes.end() || parted.second != b.bytes.end();
      if (file.bytesDiffer) file.firstDifferentByte = parted.first - a.bytes.begin();
    }
    comparison.files.push_back(std::move(file));
  }
  return comparison;
}

}  // namespace volume
