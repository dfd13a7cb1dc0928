// Writes the disk images the end-to-end test needs: a stamped source image and the volume it must
// convert to.
#include <cstdio>
#include <string>

#include "disk_images.h"

namespace {
constexpr int kFirstHalf[8] = {0, 13, 11, 9, 7, 5, 3, 1};
constexpr int kSecondHalf[8] = {14, 12, 10, 8, 6, 4, 2, 15};

fixtures::Bytes ExpectedVolume()
{
    fixtures::Bytes volume;
    for (int block = 0; block < 280; ++block) {
        for (int sector : {kFirstHalf[block % 8], kSecondHalf[block % 8]}) {
            const fixtures::Bytes stamp = fixtures::SectorStamp(block / 8, sector);
            volume.insert(volume.end(), stamp.begin(), stamp.end());
        }
    }
    return volume;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: e2e_fixture image PATH | volume PATH | view BLOCK\n");
        return 2;
    }
    const std::string what = argv[1];
    if (what == "image") {
        fixtures::WriteFile(argv[2], fixtures::StampedImage());
        return 0;
    }
    if (what == "volume") {
        fixtures::WriteFile(argv[2], ExpectedVolume());
        return 0;
    }
    if (what == "view") {
        // The ten lines the browser adds for a block: log line, heading, eight rows of 64.
        const int block = std::stoi(argv[2]);
        const fixtures::Bytes volume = ExpectedVolume();
        std::printf("B=%d T=%d S1=%d S2=%d\nB=%d\n", block, block / 8, kFirstHalf[block % 8], kSecondHalf[block % 8], block);
        for (int row = 0; row < 8; ++row) {
            std::string line;
            for (int column = 0; column < 64; ++column) {
                const int code = volume[static_cast<std::size_t>(block * 512 + row * 64 + column)] & 0x7F;
                line += code >= 32 && code <= 126 ? static_cast<char>(code) : ' ';
            }
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    return 2;
}
