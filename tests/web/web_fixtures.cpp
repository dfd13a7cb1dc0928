// Writes the images the page's browser test and bench drop on the page, built by the test fixtures:
// a DOS-order floppy with a TEXT, a code and a data file, the same volume in block order and as a
// 2IMG, an 800 KB volume, one with a damaged directory, one that had a file removed (an entry past
// the file count), one of 21 files, and two files that are no volume at all.
// Usage: web_fixtures FOLDER
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/disk_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_fixtures FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  using fixtures::Bytes;
  const Bytes text = fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HELLO, WORLD')", "END."});
  const Bytes volume = fixtures::BuildPascalVolume(
      "WORK", {{"HELLO.TEXT", 3, text, 512, fixtures::PascalDate(86, 12, 15)},
               {"HELLO.CODE", 2, fixtures::PascalCodeFile("HELLO", 2), 512, fixtures::PascalDate(87, 1, 2)},
               {"SCORES", 5, Bytes(1024, 'Z'), 300, fixtures::PascalDate(99, 6, 30)}});
  fixtures::WriteFile(folder + "/work.dsk", fixtures::ScatterToDosOrder(volume));
  fixtures::WriteFile(folder + "/work.vol", volume);
  fixtures::WriteFile(folder + "/work.2mg", fixtures::TwoImgFile(fixtures::ScatterToDosOrder(volume), 0));
  fixtures::WriteFile(folder + "/big.po",
                      fixtures::BuildPascalVolume("BIG", {{"HUGE.DATA", 5, Bytes(512 * 1000, 3)}}, 1600));
  // HELLO.CODE starts inside HELLO.TEXT: the directory still reads, entry by entry, with the overlap.
  Bytes damaged = volume;
  fixtures::PutDirectoryWord(damaged, 2, 0, 8);
  fixtures::WriteFile(folder + "/damaged.dsk", fixtures::ScatterToDosOrder(damaged));
  // SCORES is left past the count, as removing the last file leaves it: a note, no damage.
  Bytes removed = volume;
  fixtures::PutDirectoryWord(removed, 0, 16, 2);
  fixtures::WriteFile(folder + "/removed.dsk", fixtures::ScatterToDosOrder(removed));
  // Names of 7 to 14 characters, in files of one to three blocks.
  std::vector<fixtures::VolumeFile> many;
  for (int i = 0; i < 21; ++i) {
    const std::string name = std::string("CHAPTER").substr(0, 1 + i % 7) + std::to_string(i + 1) +
                             (i % 3 == 0   ? ".TEXT"
                              : i % 3 == 1 ? ".CODE"
                                           : ".DATA");
    many.push_back({name, 5, Bytes(512 * (1 + i % 3), static_cast<std::uint8_t>(i)), 512});
  }
  fixtures::WriteFile(folder + "/many.dsk", fixtures::ScatterToDosOrder(fixtures::BuildPascalVolume("MANY", many)));
  std::mt19937 random(26);
  Bytes noise(fixtures::ImageSize);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  fixtures::WriteFile(folder + "/noise.dsk", noise);
  fixtures::WriteFile(folder + "/noise.bin", Bytes(noise.begin(), noise.begin() + 5000));
  return 0;
}
