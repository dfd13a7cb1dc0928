// Comparing two volumes file by file.
#include "volume/compare.h"

#include <algorithm>
#include <map>
#include <utility>

#include "format/names.h"

namespace volume {

namespace {

std::vector<ComparedFile> FilesOf(ByteSpan volume, const Directory& directory) {
  std::vector<ComparedFile> files;
  for (const DirectoryEntry& entry : directory.entries) {
    files.push_back(ComparedFile{entry.name, entry.kind, entry.dateWord, entry.date, FileBytes(volume, entry)});
  }
  return files;
}

FileComparison Compare(const ComparedFile& a, const ComparedFile& b) {
  FileComparison file;
  file.name = a.name;
  file.first = a;
  file.second = b;
  file.kindDiffers = a.kind != b.kind;
  file.dateDiffers = a.dateWord != b.dateWord;
  const auto parted = std::mismatch(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end());
  file.bytesDiffer = parted.first != a.bytes.end() || parted.second != b.bytes.end();
  if (file.bytesDiffer) file.firstDifferentByte = parted.first - a.bytes.begin();
  return file;
}

// A file that only the first volume holds (`inFirst`), or only the second.
FileComparison OnlyOne(const ComparedFile& file, bool inFirst) {
  FileComparison only;
  only.name = file.name;
  (inFirst ? only.first : only.second) = file;
  return only;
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
  // The files of each volume under the name the p-System finds them by, in directory order.
  std::map<std::string, std::pair<std::vector<ComparedFile>, std::vector<ComparedFile>>> byName;
  for (ComparedFile& file : FilesOf(first, firstDirectory)) byName[VolumeFileName(file.name)].first.push_back(file);
  for (ComparedFile& file : FilesOf(second, secondDirectory)) byName[VolumeFileName(file.name)].second.push_back(file);
  for (auto& [name, sides] : byName) {
    auto& [firsts, seconds] = sides;
    std::vector<bool> paired(seconds.size(), false);
    std::vector<const ComparedFile*> unpaired;
    for (const ComparedFile& a : firsts) {
      bool found = false;
      for (std::size_t j = 0; j < seconds.size() && !found; ++j) {
        if (paired[j]) continue;
        FileComparison file = Compare(a, seconds[j]);
        if (file.Same()) {
          paired[j] = found = true;
          comparison.files.push_back(std::move(file));
        }
      }
      if (!found) unpaired.push_back(&a);
    }
    std::size_t j = 0;
    for (const ComparedFile* a : unpaired) {
      while (j < seconds.size() && paired[j]) ++j;
      if (j < seconds.size()) {
        paired[j] = true;
        comparison.files.push_back(Compare(*a, seconds[j]));
      } else {
        comparison.files.push_back(OnlyOne(*a, true));
      }
    }
    for (std::size_t k = 0; k < seconds.size(); ++k) {
      if (!paired[k]) comparison.files.push_back(OnlyOne(seconds[k], false));
    }
  }
  return comparison;
}

}  // namespace volume
