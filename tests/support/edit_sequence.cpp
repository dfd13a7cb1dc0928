// The model is a map of name to what a reader must see; the volume writer is checked against it.
#include "tests/support/edit_sequence.h"

#include "format/names.h"
#include "format/text_file.h"
#include "tests/support/disk_images.h"
#include "volume/directory.h"
#include "volume/settings.h"
#include "volume/volume_writer.h"

namespace fixtures {

namespace {

// A small pool of names, some differing only in letter case, so steps collide often.
const char* const Names[] = {"A", "B.TEXT", "c.code", "LONG.NAME.DATA", "a", "X1", "b.text", "Z"};

class Steps {
 public:
  Steps(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  int Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

volume::Bytes Contents(int kind, int length, int seed) {
  if (kind == volume::TextKind) {
    std::string text;
    for (int line = 0; line < length / 40; ++line) {
      text.append(static_cast<std::size_t>((line * seed) % 30), ' ');
      text.append(static_cast<std::size_t>((line + seed) % 70), static_cast<char>('A' + line % 26));
      text += '\n';
    }
    return volume::EncodeText(volume::Bytes(text.begin(), text.end())).bytes;
  }
  volume::Bytes bytes(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(seed));
  return bytes;
}

}  // namespace

std::string CheckEditSequence(const std::uint8_t* data, std::size_t size) {
  Steps steps(data, size);
  volume::Bytes image;
  const int blocks = steps.Next() % 8 == 0 ? volume::LargeVolumeBlocks : volume::FloppyBlocks;
  if (!volume::NewVolume("FUZZ", blocks, 0, image).Ok()) return "new volume refused";
  volume::StoredFiles model;
  auto modelName = [&](const std::string& name) -> std::string {
    const std::string stored = volume::VolumeFileName(name);
    return model.count(stored) != 0 ? stored : "";
  };
  for (int step = 1; steps.More(); ++step) {
    const volume::Bytes before = image;
    volume::StoredFiles expected = model;
    volume::EditOutcome outcome;
    const int operation = steps.Next() % 5;
    const std::string name = Names[steps.Next() % 8];
    const std::string where = "step " + std::to_string(step) + " ";
    if (operation == 0) {
      volume::NewFile file;
      file.name = name;
      file.kind = std::vector<int>{volume::DataKind, volume::TextKind, volume::CodeKind}[steps.Next() % 3];
      const int length = (steps.Next() << 8 | steps.Next()) % (blocks == volume::FloppyBlocks ? 40000 : 120000) + 1;
      file.contents = Contents(file.kind, length, step);
      file.date = static_cast<std::uint16_t>(PascalDate(step % 100, 1 + step % 12, 1 + step % 28));
      const bool replace = steps.Next() % 2 == 1;
      const auto placement = steps.Next() % 2 == 0 ? volume::Placement::FirstFit : volume::Placement::BestFit;
      outcome = volume::PutFile(image, file, placement, replace);
      if (outcome.failure == volume::EditFailure::NameTaken && (replace || modelName(name).empty())) {
        return where + "put refused a name it should not: " + outcome.message;
      }
      if (outcome.Ok()) {
        if (!modelName(name).empty()) expected.erase(modelName(name));
        expected[volume::VolumeFileName(name)] = {file.kind, file.date, file.contents};
      }
    } else if (operation == 1) {
      outcome = volume::RemoveFile(image, name);
      if (outcome.Ok() == modelName(name).empty()) return where + "rm of " + name + " disagrees with the model";
      if (outcome.Ok()) expected.erase(modelName(name));
    } else if (operation == 2) {
      const std::string newName = Names[steps.Next() % 8];
      outcome = volume::RenameFile(image, name, newName);
      const std::string from = modelName(name);
      const std::string to = volume::VolumeFileName(newName);
      const bool possible = !from.empty() && (from == to || model.count(to) == 0);
      if (outcome.Ok() != possible) return where + "rename " + name + " " + newName + " disagrees with the model";
      if (outcome.Ok()) {
        volume::StoredFile moved = expected[from];
        expected.erase(from);
        expected[to] = moved;
      }
    } else if (operation == 4) {
      // A file's kind and date set after the fact; the Filer flag above the kind stays.
      // Bad blocks are left out: crunch keeps them in place, and so could leave a gap.
      const int kind = std::vector<int>{0, 2, 3, 4, 5, 6, 7}[steps.Next() % 7];
      const auto date = static_cast<std::uint16_t>(PascalDate(step % 100, 1 + step % 12, 1 + step % 28));
      outcome = volume::SetFileKind(image, name, kind);
      if (outcome.Ok()) outcome = volume::SetFileDate(image, name, date);
      if (outcome.Ok() == modelName(name).empty()) return where + "set of " + name + " disagrees with the model";
      if (outcome.Ok()) {
        volume::StoredFile& file = expected[modelName(name)];
        file.kindWord = (file.kindWord & ~0x0F) | kind;
        file.date = date;
      }
    } else {
      outcome = volume::Crunch(image);
      if (!outcome.Ok()) return where + "crunch refused: " + outcome.message;
    }
    if (!outcome.Ok()) {
      if (image != before) return where + "was refused (" + outcome.message + ") but changed the volume";
      continue;
    }
    model = expected;
    for (const std::string& problem : volume::VerifyChange(before, image, model)) return where + problem;
    const volume::Directory directory = *volume::ReadDirectory(image);
    if (!volume::CheckDirectory(directory, blocks).empty()) return where + "left a volume that fails the check";
    if (operation == 3 && volume::FreeGaps(directory, blocks).size() > 1) return where + "crunch left a gap";
  }
  return {};
}

}  // namespace fixtures
