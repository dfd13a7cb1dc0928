// Fuzzes reading the directory of a block-order volume and checking it: what the check lets pass
// is a directory whose files lie inside the volume, in order, none overlapping another; and the
// lenient reading of a damaged one never reaches outside the volume.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "volume/directory.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "directory: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const volume::ByteSpan image(data, size);
  const auto directory = volume::ReadDirectory(image);
  if (!directory) {
    Require(size < volume::DirectoryEndBlock * volume::BlockBytes, "a volume holding blocks 2 to 5 has no directory");
    return 0;
  }
  const int imageBlocks = static_cast<int>(size / volume::BlockBytes);
  const int blocks = volume::UsableBlocks(*directory, imageBlocks);
  Require(blocks <= imageBlocks, "usable blocks past the image");
  Require(directory->entries.size() <= volume::MaxFiles, "more than 77 entries read");
  Require(directory->volumeName.size() <= volume::MaxVolumeNameLength, "a volume name over 7 characters read");
  const auto problems = volume::CheckDirectory(*directory, imageBlocks);
  const bool disqualified =
      std::any_of(problems.begin(), problems.end(), [](const auto& problem) { return problem.disqualifying; });
  Require(volume::JudgeDirectory(*directory, imageBlocks).empty() == !disqualified, "judging disagrees with the check");

  int usedBlocks = 0;
  int previousNext = directory->FilesStart();
  for (const volume::DirectoryEntry& entry : directory->entries) {
    Require(entry.name.size() <= volume::MaxFileNameLength, "a file name over 15 characters read");
    const volume::ByteSpan bytes = volume::FileBytes(image, entry);
    Require(bytes.empty() || (bytes.data() >= image.data() && bytes.data() + bytes.size() <= image.data() + size),
            "a file's bytes lie outside the volume");
    Require(bytes.size() <= static_cast<std::size_t>(std::max<std::int64_t>(entry.Length(), 0)),
            "a file's bytes exceed its length");
    if (!disqualified) {
      Require(entry.firstBlock >= previousNext, "the check let overlapping or unsorted files pass");
      Require(entry.nextBlock > entry.firstBlock && entry.nextBlock <= blocks,
              "the check let a file outside the volume pass");
      Require(entry.Length() > 0 && bytes.size() == static_cast<std::size_t>(entry.Length()),
              "a sound file's bytes are cut");
      Require(volume::FindEntry(*directory, entry.name) != nullptr || entry.name.empty(), "a listed name is not found");
      previousNext = entry.nextBlock;
      usedBlocks += entry.nextBlock - entry.firstBlock;
    }
  }
  // Only the volume entry can refuse a volume; past it every entry is read on its own.
  const bool fatal = std::any_of(problems.begin(), problems.end(), [](const auto& problem) { return problem.fatal; });
  Require(volume::JudgeDirectory(*directory, imageBlocks, volume::Strictness::VolumeEntry).empty() == !fatal,
          "judging the volume entry disagrees with the check");
  for (const volume::DirectoryProblem& problem : problems)
    Require(!problem.fatal || problem.slot == 0, "a fatal entry");
  Require(directory->pastCount.size() + directory->entries.size() <= volume::MaxFiles, "more than 77 slots read");
  const volume::ByteSpan usable = image.first(static_cast<std::size_t>(blocks) * volume::BlockBytes);
  auto readEach = [&](const std::vector<volume::DirectoryEntry>& entries) {
    for (const volume::DirectoryEntry& entry : entries) {
      const volume::FileReading reading = volume::ReadFileOf(image, *directory, entry);
      Require(reading.bytes.empty() || (reading.bytes.data() >= usable.data() &&
                                        reading.bytes.data() + reading.bytes.size() <= usable.data() + usable.size()),
              "a salvaged file reaches past the volume");
      Require(reading.readable || reading.bytes.empty(), "an unreadable file with bytes");
    }
  };
  readEach(directory->entries);
  readEach(directory->pastCount);
  for (const volume::DirectoryEntry& entry : directory->pastCount) {
    Require(entry.slot > static_cast<int>(directory->entries.size()) && entry.firstBlock >= directory->FilesStart() &&
                entry.nextBlock > entry.firstBlock && entry.nextBlock <= blocks,
            "an entry past the count that does not look like a file");
  }
  if (!disqualified) {
    Require(volume::FreeBlocks(*directory, imageBlocks) + usedBlocks + directory->FilesStart() == blocks,
            "free and used blocks do not add up to the volume");
  }
  return 0;
}
