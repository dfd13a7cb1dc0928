// Fixtures for disk images; the sector map here is written out independently of the program's.
#include "tests/support/disk_images.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fixtures {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // Test processes run side by side: the clock and a random draw keep their folders apart, and a
  // name that is taken anyway is simply drawn again.
  static int counter = 0;
  std::random_device random;
  const auto started = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "trovik-test-" + std::to_string(started % 1000000007) + "-" + std::to_string(++counter) +
                             "-" + std::to_string(random() % 1000000);
    const fs::path candidate = fs::temp_directory_path() / name;
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Read-only files and folders would stay behind: Windows does not delete a read-only file.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes SectorStamp(int track, int sector) {
  Bytes stamp(256);
  stamp[0] = static_cast<std::uint8_t>(track);
  stamp[1] = static_cast<std::uint8_t>(sector);
  for (std::size_t i = 2; i < stamp.size(); ++i) {
    stamp[i] = static_cast<std::uint8_t>(track * 16 + sector + i * 7);
  }
  return stamp;
}

Bytes StampedImage(std::size_t size) {
  Bytes image;
  image.reserve(size + 256);
  for (int record = 0; image.size() < size; ++record) {
    const Bytes stamp = SectorStamp(record / 16, record % 16);
    image.insert(image.end(), stamp.begin(), stamp.end());
  }
  image.resize(size);
  return image;
}

Bytes ExpectedStampedVolume() {
  Bytes volume;
  for (int block = 0; block < 280; ++block) {
    for (int sector : {FirstHalfSector[block % 8], SecondHalfSector[block % 8]}) {
      const Bytes stamp = SectorStamp(block / 8, sector);
      volume.insert(volume.end(), stamp.begin(), stamp.end());
    }
  }
  return volume;
}

std::vector<std::string> ExpectedBlockView(const Bytes& image, int block) {
  const int track = block / 8;
  const int s1 = FirstHalfSector[block % 8];
  const int s2 = SecondHalfSector[block % 8];
  std::vector<std::string> lines = {"B=" + std::to_string(block) + " T=" + std::to_string(track) +
                                        " S1=" + std::to_string(s1) + " S2=" + std::to_string(s2),
                                    "B=" + std::to_string(block)};
  for (int row = 0; row < 8; ++row) {
    const std::size_t start = static_cast<std::size_t>((track * 16 + (row < 4 ? s1 : s2)) * 256 + (row % 4) * 64);
    std::string line;
    for (std::size_t i = start; i < start + 64; ++i) {
      const int code = image[i] & 0x7F;
      line += code >= 32 && code <= 126 ? static_cast<char>(code) : ' ';
    }
    lines.push_back(line);
  }
  return lines;
}

namespace {

constexpr int kDirectoryFirst = 2;
constexpr int kDirectoryEnd = 6;  // the first block after the directory
constexpr int kEntrySize = 26;

void Put16(Bytes& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int Get16(const Bytes& bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

void PutString(Bytes& bytes, std::size_t at, const std::string& text) {
  bytes[at] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

}  // namespace

Bytes BuildPascalVolume(const std::string& volumeName, const std::vector<VolumeFile>& files, int totalBlocks) {
  Bytes volume(static_cast<std::size_t>(totalBlocks) * 512, 0);
  // Blocks 0 and 1 are the boot area; give them content so their placement is checked too.
  for (std::size_t i = 0; i < 1024; ++i) volume[i] = static_cast<std::uint8_t>(0xA0 + i % 37);
  const std::size_t dir = kDirectoryFirst * 512;
  Put16(volume, dir + 0, 0);
  Put16(volume, dir + 2, kDirectoryEnd);
  Put16(volume, dir + 4, 0);  // volume header kind
  PutString(volume, dir + 6, volumeName);
  Put16(volume, dir + 14, totalBlocks);
  Put16(volume, dir + 16, static_cast<int>(files.size()));
  Put16(volume, dir + 18, 0);
  Put16(volume, dir + 20, (86 << 9) | (15 << 4) | 12);  // date of last boot: 15 Dec 86
  int next = kDirectoryEnd;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const VolumeFile& file = files[f];
    if (file.firstBlock > 0) next = file.firstBlock;
    const int blocks = static_cast<int>(file.contents.size() / 512);
    const std::size_t entry = dir + kEntrySize * (f + 1);
    Put16(volume, entry + 0, next);
    Put16(volume, entry + 2, next + blocks);
    Put16(volume, entry + 4, file.kind);
    PutString(volume, entry + 6, file.name);
    Put16(volume, entry + 22, file.lastBlockBytes);
    Put16(volume, entry + 24, file.date);
    std::copy(file.contents.begin(), file.contents.end(), volume.begin() + next * 512);
    next += blocks;
  }
  return volume;
}

void PutDirectoryWord(Bytes& volume, int slot, int offset, int value) {
  Put16(volume, kDirectoryFirst * 512 + kEntrySize * static_cast<std::size_t>(slot) + static_cast<std::size_t>(offset),
        value);
}

void PutDirectoryName(Bytes& volume, int slot, const std::string& name) {
  PutString(volume, kDirectoryFirst * 512 + kEntrySize * static_cast<std::size_t>(slot) + 6, name);
}

void DuplicateTheDirectory(Bytes& volume) {
  PutDirectoryWord(volume, 0, 2, 10);
  std::copy(volume.begin() + 2 * 512, volume.begin() + 6 * 512, volume.begin() + 6 * 512);
}

Bytes TwoImgFile(const Bytes& disk, int format, bool locked) {
  Bytes file(64, 0);
  const std::string magic = "2IMGTROV";
  std::copy(magic.begin(), magic.end(), file.begin());
  auto put32 = [&](std::size_t at, std::size_t value) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put32(0x08, 64);
  put32(0x0C, static_cast<std::size_t>(format));
  put32(0x14, format == 1 ? disk.size() / 512 : 0);
  put32(0x18, 64);
  put32(0x10, locked ? 0x80000000U : 0);
  put32(0x1C, disk.size());
  file.insert(file.end(), disk.begin(), disk.end());
  return file;
}

std::vector<VolumeFile> ReadPascalDirectory(const Bytes& volume, std::string& volumeName) {
  const std::size_t dir = kDirectoryFirst * 512;
  const int blocks = static_cast<int>(volume.size() / 512);
  if (Get16(volume, dir + 0) != 0 || Get16(volume, dir + 2) != kDirectoryEnd || Get16(volume, dir + 14) != blocks ||
      volume[dir + 6] == 0 || volume[dir + 6] > 7) {
    throw std::runtime_error("no Pascal directory in blocks 2 to 5");
  }
  volumeName.assign(volume.begin() + dir + 7, volume.begin() + dir + 7 + volume[dir + 6]);
  std::vector<VolumeFile> files;
  const int count = Get16(volume, dir + 16);
  for (int f = 0; f < count; ++f) {
    const std::size_t entry = dir + kEntrySize * static_cast<std::size_t>(f + 1);
    const int first = Get16(volume, entry);
    const int next = Get16(volume, entry + 2);
    if (first < kDirectoryEnd || next <= first || next > blocks) throw std::runtime_error("bad directory entry");
    VolumeFile file;
    file.kind = Get16(volume, entry + 4) & 0x0F;
    file.name.assign(volume.begin() + entry + 7, volume.begin() + entry + 7 + volume[entry + 6]);
    file.contents.assign(volume.begin() + first * 512, volume.begin() + next * 512);
    file.lastBlockBytes = Get16(volume, entry + 22);
    file.date = Get16(volume, entry + 24);
    files.push_back(file);
  }
  return files;
}

Bytes PascalTextFile(const std::vector<std::string>& lines) {
  Bytes text(1024, 0);  // header page
  Bytes page;
  auto flush = [&] {
    page.resize(1024, 0);
    text.insert(text.end(), page.begin(), page.end());
    page.clear();
  };
  for (const std::string& line : lines) {
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    Bytes encoded;
    if (indent > 0) encoded = {0x10, static_cast<std::uint8_t>(32 + indent)};
    encoded.insert(encoded.end(), line.begin() + static_cast<std::ptrdiff_t>(indent), line.end());
    encoded.push_back(13);
    if (page.size() + encoded.size() > 1024) flush();
    page.insert(page.end(), encoded.begin(), encoded.end());
  }
  flush();
  return text;
}

Bytes PascalCodeFile(const std::string& segmentName, int codeBlocks) {
  Bytes code(512 * static_cast<std::size_t>(1 + codeBlocks), 0);
  Put16(code, 0, 1);                 // segment 0 starts at block 1
  Put16(code, 2, 512 * codeBlocks);  // and is this many bytes long
  for (std::size_t i = 0; i < 8; ++i) {
    code[64 + i] = i < segmentName.size() ? static_cast<std::uint8_t>(segmentName[i]) : ' ';
  }
  for (std::size_t i = 512; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 31 + 5);
  return code;
}

Bytes ScatterToDosOrder(const Bytes& volume) {
  Bytes image(ImageSize, 0);
  for (int block = 0; block < 280; ++block) {
    const int track = block / 8;
    const std::size_t first = static_cast<std::size_t>(track * 16 + FirstHalfSector[block % 8]) * 256;
    const std::size_t second = static_cast<std::size_t>(track * 16 + SecondHalfSector[block % 8]) * 256;
    const auto from = volume.begin() + block * 512;
    std::copy(from, from + 256, image.begin() + static_cast<std::ptrdiff_t>(first));
    std::copy(from + 256, from + 512, image.begin() + static_cast<std::ptrdiff_t>(second));
  }
  return image;
}

}  // namespace fixtures
