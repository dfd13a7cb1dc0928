// Writes the disk images the end-to-end test needs, a stamped source image and the volume it must
// convert to, a p-System volume already in block order and what converting it anyway gives, and
// prints the lines the browser must show for a block.
#include <cstdio>
#include <string>

#include "tests/support/disk_images.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: e2e_fixture image PATH | volume PATH | block-order PATH | block-order-converted PATH"
                 " | view BLOCK\n");
    return 2;
  }
  const std::string what = argv[1];
  if (what == "image") {
    fixtures::WriteFile(argv[2], fixtures::StampedImage());
    return 0;
  }
  if (what == "volume") {
    fixtures::WriteFile(argv[2], fixtures::ExpectedStampedVolume());
    return 0;
  }
  const fixtures::Bytes blockOrder =
      fixtures::BuildPascalVolume("APPLE2", {{"HELLO.TEXT", 3, fixtures::PascalTextFile({"BEGIN END."})}});
  if (what == "block-order") {
    fixtures::WriteFile(argv[2], blockOrder);
    return 0;
  }
  if (what == "block-order-converted") {
    // The shuffle is its own inverse: converting a block-order volume scatters it.
    fixtures::WriteFile(argv[2], fixtures::ScatterToDosOrder(blockOrder));
    return 0;
  }
  if (what == "view") {
    for (const std::string& line : fixtures::ExpectedBlockView(fixtures::StampedImage(), std::stoi(argv[2]))) {
      std::printf("%s\n", line.c_str());
    }
    return 0;
  }
  return 2;
}
