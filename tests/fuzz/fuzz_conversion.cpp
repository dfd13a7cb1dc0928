// Fuzzes the conversion run with source images of any size and content: a whole image converts, and
// converted once more gives the image back (the shuffle is its own inverse); a short one ends in
// "Read beyond end of file" with exactly the blocks before the first missing sector written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/files/record_file.h"
#include "tests/support/disk_images.h"
#include "conversion/conversion_run.h"
#include "tests/support/fake_window.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "conversion: %s\n", what);
    std::abort();
  }
}

// Runs one conversion; returns the code of the I/O error that ended it, 0 when none did.
int Convert(const std::string& source, const std::string& destination) {
  fixtures::FakeWindow window(source, destination);
  try {
    RunConversion(window.source, window.destination, window);
  } catch (const platform::EInOutError& error) {
    // A failed run leaves both files open, as the window does until the next run.
    if (SourceFile.IsOpen()) SourceFile.Close();
    if (DestFile.IsOpen()) DestFile.Close();
    return error.ErrorCode();
  }
  return 0;
}

// The blocks whose two sectors both lie wholly inside an image of `size` bytes, counted from block 0.
std::size_t WholeBlocks(std::size_t size) {
  const std::size_t records = size / 256;
  for (std::size_t block = 0; block < 280; ++block) {
    const std::size_t track = block / 8;
    if (track * 16 + fixtures::FirstHalfSector[block % 8] >= records ||
        track * 16 + fixtures::SecondHalfSector[block % 8] >= records) {
      return block;
    }
  }
  return 280;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fixtures::TempFolder folder;
  const std::string image = folder / "image.dsk";
  const std::string volume = folder / "image.vol";
  const std::string back = folder / "back.dsk";
  const fixtures::Bytes source(data, data + size);
  fixtures::WriteFile(image, source);

  const int code = Convert(image, volume);
  Require(fixtures::ReadFile(image) == source, "the source changed");
  const fixtures::Bytes converted = fixtures::ReadFile(volume);
  if (size >= fixtures::ImageSize) {
    Require(code == 0, "a whole image did not convert");
    Require(converted.size() == fixtures::ImageSize, "a volume is not 280 blocks");
    Require(Convert(volume, back) == 0, "a volume did not convert back");
    const fixtures::Bytes again = fixtures::ReadFile(back);
    Require(std::equal(again.begin(), again.end(), source.begin()) && again.size() == fixtures::ImageSize,
            "converting twice did not give the image back");
  } else {
    Require(code == platform::CodeReadBeyondEnd, "a short image did not end in code 100");
    const std::size_t blocks = WholeBlocks(size);
    Require(converted.size() == blocks * 512, "a short image wrote other than its whole blocks");
    const fixtures::Bytes scattered = fixtures::ScatterToDosOrder([&] {
      fixtures::Bytes padded = converted;
      padded.resize(fixtures::ImageSize);
      return padded;
    }());
    for (std::size_t block = 0; block < blocks; ++block) {
      const std::size_t track = block / 8;
      for (int sector : {fixtures::FirstHalfSector[block % 8], fixtures::SecondHalfSector[block % 8]}) {
        const std::size_t at = (track * 16 + static_cast<std::size_t>(sector)) * 256;
        Require(std::equal(source.begin() + at, source.begin() + at + 256, scattered.begin() + at),
                "a written block does not hold its two sectors");
      }
    }
  }
  return 0;
}
