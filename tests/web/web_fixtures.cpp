// Writes the images the page's browser test and bench drop on the page, built by the test fixtures:
// a DOS-order floppy with a TEXT, a code and a data file, the same volume in block order and as a
// 2IMG, an 800 KB volume, one with a damaged directory, and two files that are no volume at all.
// Usage: web_fixtures FOLDER
#include <cstdio>
#include <random>
#include <string>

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
  std::mt19937 random(26);
  Bytes noise(fixtures::ImageSize);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  fixtures::WriteFile(folder + "/noise.dsk", noise);
  fixtures::WriteFile(folder + "/noise.bin", Bytes(noise.begin(), noise.begin() + 5000));
  return 0;
}
