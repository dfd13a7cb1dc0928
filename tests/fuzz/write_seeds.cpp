// Writes the seed corpora of the fuzz targets from the test fixtures: the stamped images, the built
// Apple Pascal volumes and texts, and typical names and key sequences. Run by write-seeds.sh.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/disk_images.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Options byte, then the name: see fuzz_names.cpp.
Bytes Name(std::uint8_t options, const std::string& name) {
  Bytes seed{options};
  seed.insert(seed.end(), name.begin(), name.end());
  return seed;
}

// Mode byte, then each character typed as a code-page byte: see fuzz_deftedit.cpp.
Bytes Keys(std::uint8_t mode, const std::string& typed) {
  Bytes seed{mode};
  for (unsigned char c : typed) {
    seed.push_back(0);
    seed.push_back(c);
  }
  return seed;
}

// A volume with a text file and a code file, as the conversion tests build it.
Bytes SampleVolume() {
  return fixtures::BuildPascalVolume(
      "TROVIK", {{"HELLO.TEXT", 3, fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HI')", "END."})},
                 {"HELLO.CODE", 2, fixtures::PascalCodeFile("HELLO", 2)}});
}

// Steps of an edit sequence after the volume byte: see tests/support/edit_sequence.cpp. Names are
// indexes into its pool ("A", "B.TEXT", "c.code", "LONG.NAME.DATA", "a", "X1", "b.text", "Z").
enum EditKind : std::uint8_t { DataFile, TextFile, CodeFile };
Bytes PutStep(std::uint8_t name, EditKind kind, int length, bool replace = false, bool bestFit = false) {
  return {0,       name,   kind, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF),
          replace, bestFit};
}
Bytes RemoveStep(std::uint8_t name) { return {1, name}; }
Bytes RenameStep(std::uint8_t from, std::uint8_t to) { return {2, from, to}; }
Bytes CrunchStep() { return {3, 0}; }
// The first byte picks the volume: 0 for 1,600 blocks, 1 for a floppy of 280.
Bytes EditSequence(std::uint8_t volume, const std::vector<Bytes>& steps) {
  Bytes seed{volume};
  for (const Bytes& step : steps) seed.insert(seed.end(), step.begin(), step.end());
  return seed;
}

void Write(const fs::path& folder, const std::string& name, const Bytes& seed) {
  fs::create_directories(folder);
  fixtures::WriteFile((folder / name).string(), seed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_seeds <corpus folder>\n";
    return 2;
  }
  const fs::path corpus = argv[1];

  Write(corpus / "conversion", "stamped.dsk", fixtures::StampedImage());
  Write(corpus / "conversion", "short.dsk", fixtures::StampedImage(5000));

  const Bytes volume = SampleVolume();
  const Bytes small = fixtures::BuildPascalVolume(
      "SMALL",
      {{"NOTES.TEXT", 3, fixtures::PascalTextFile({"ONE", "  TWO", "THREE"}), 300}, {"DATA", 5, Bytes(1024, 0x5A), 17}},
      64);
  Write(corpus / "image", "dos-order.dsk", fixtures::ScatterToDosOrder(volume));
  Write(corpus / "image", "block-order.po", volume);
  Write(corpus / "image", "small.2mg", fixtures::TwoImgFile(small, 1));
  Write(corpus / "directory", "volume.po", Bytes(volume.begin(), volume.begin() + 6 * 512));
  Write(corpus / "directory", "small.po", small);
  Write(corpus / "text", "hello.text",
        fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN", "  WRITELN('HI')", "END."}));
  // Names a host must not take as they stand: folders, a parent, a hidden file, a drive.
  Bytes hostile = volume;
  fixtures::PutDirectoryName(hostile, 1, "../ESCAPE.TEXT");
  fixtures::PutDirectoryName(hostile, 2, "A/B\\C:D");
  Write(corpus / "extract", "sample.po", volume);
  Write(corpus / "extract", "hostile.po", hostile);
  Write(corpus / "extract", "small.2mg", fixtures::TwoImgFile(small, 1));
  // A volume of an odd size with the damage a salvage reads past: a duplicate directory out of
  // step, two files that overlap, a bad-block file and a file past the file count.
  Bytes damaged = fixtures::BuildPascalVolume("ODD",
                                              {{"A.TEXT", 3, fixtures::PascalTextFile({"ONE"}), 512, 0, 10},
                                               {"B", 5, Bytes(1024, 7)},
                                               {"BAD", 1, Bytes(512)},
                                               {"C", 2, fixtures::PascalCodeFile("C", 1)}},
                                              494);
  fixtures::DuplicateTheDirectory(damaged);
  fixtures::PutDirectoryWord(damaged, 2, 0, 12);
  fixtures::PutDirectoryWord(damaged, 0, 16, 3);
  Write(corpus / "extract", "damaged.vol", damaged);
  Write(corpus / "directory", "damaged.vol", damaged);
  Write(corpus / "image", "damaged.vol", damaged);
  std::vector<std::string> many;
  for (int line = 0; line < 120; ++line) many.push_back(std::string(line % 9, ' ') + "LINE " + std::to_string(line));
  Write(corpus / "text", "pages.text", fixtures::PascalTextFile(many));

  const std::vector<std::pair<std::string, Bytes>> edits = {
      // Files put, one removed from between two others, the gap closed.
      {"put-rm-crunch",
       EditSequence(1, {PutStep(0, DataFile, 3000), PutStep(1, TextFile, 2000), PutStep(2, CodeFile, 5000),
                        RemoveStep(6), CrunchStep(), PutStep(3, DataFile, 20000, false, true)})},
      // Names that differ only in letter case: taken, replaced, renamed onto each other.
      {"names", EditSequence(1, {PutStep(0, DataFile, 700), PutStep(4, TextFile, 900), PutStep(4, TextFile, 1200, true),
                                 RenameStep(0, 5), RenameStep(5, 7), RenameStep(6, 1), RemoveStep(4)})},
      // A floppy filled until a put finds no room; a removal makes room for it.
      {"full", EditSequence(1, {PutStep(0, DataFile, 39999), PutStep(1, TextFile, 30000), PutStep(2, CodeFile, 39999),
                                PutStep(3, DataFile, 39999), RemoveStep(6), PutStep(3, DataFile, 39999, false, true)})},
      // The large volume: files larger than a floppy's gaps, removed from the middle, crunched.
      {"large", EditSequence(0, {PutStep(0, DataFile, 65000), PutStep(1, TextFile, 50000), PutStep(5, CodeFile, 65000),
                                 RemoveStep(6), PutStep(7, DataFile, 200, false, true), CrunchStep()})},
  };
  for (const auto& [name, seed] : edits) Write(corpus / "edits", name, seed);

  const std::vector<std::pair<std::string, Bytes>> names = {
      {"file", Name(0, "readme.txt")},          {"upper", Name(0, "C:\\DOCS\\NOTES.TXT")},
      {"ambiguous", Name(0, "docs/a.TXT")},     {"folded", Name(0, "ÜNITE.DSK")},
      {"absolute", Name(2, "PASCAL\\DEEP\\X")}, {"create", Name(1, "Pascal/new.vol")},
      {"create-over", Name(1, "c:disk.dsk")},   {"folder", Name(0, "Pascal\\")},
  };
  for (const auto& [name, seed] : names) Write(corpus / "names", name, seed);

  const std::vector<std::pair<std::string, Bytes>> keys = {
      {"all", Keys(0x80, "hello world. yes")},   {"integer", Keys(1, "12a3\b4")},
      {"letters", Keys(0x82, "abc \xC7\xF6z1")}, {"real", Keys(3, "3,14.15x")},
      {"currency", Keys(4, "1234567")},          {"lines", Keys(0, "one\r\ntwo\rthree\n")},
  };
  for (const auto& [name, seed] : keys) Write(corpus / "deftedit", name, seed);
  return 0;
}
