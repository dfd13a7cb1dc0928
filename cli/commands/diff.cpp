// diff: two volumes compared file by file, whatever order and placement each image has; exit 0
// when they are the same, 1 when not and 2 on trouble, as cmp.
#include <algorithm>

#include "cli/commands/command_list.h"
#include "cli/json_writer.h"
#include "cli/output_text.h"
#include "format/dates.h"
#include "format/kinds.h"
#include "volume/compare.h"
#include "volume/counted.h"

namespace cli {

namespace {

// RunDiff returns this for volumes that loaded without damage but do not agree. It has to stay
// apart from Done and Trouble, because a script tells the three results by exit code alone.
constexpr int Differ = 1;
// Covers the failures of diff: RunDiff turns any load code other than Done into it, and
// DiffCommand sets it as usageExit, so wrong arguments are not taken for a difference, which is 1.
constexpr int Trouble = 2;

// "kind text / code; date 1986-12-15 / 2026-12-16; bytes from byte
// 1030 (2048 / 2560)"
std::string FileDifferences(const volume::FileComparison& file) {
  // Both sides are dereferenced without a test, so the caller must pass a file that both volumes
  // hold. WriteText gets here only after ruling out a missing first or second.
  const volume::ComparedFile& a = *file.first;
  const volume::ComparedFile& b = *file.second;
  std::vector<std::string> parts;
  if (file.kindDiffers) parts.push_back("kind " + volume::KindName(a.kind) + " / " + volume::KindName(b.kind));
  if (file.dateDiffers) parts.push_back("date " + DateText(a.date) + " / " + DateText(b.date));
  if (file.bytesDiffer) {
    std::string bytes = "bytes from byte " + std::to_string(file.firstDifferentByte);
    // The sizes are added only when they differ: two files of 2048 bytes give just "bytes from
    // byte 1030", while 2048 against 2560 adds " (2048 / 2560)".
    if (a.bytes.size() != b.bytes.size()) {
      bytes += " (" + std::to_string(a.bytes.size()) + " / " + std::to_string(b.bytes.size()) + ")";
    }
    parts.push_back(bytes);
  }
  std::string text;
  // The separator goes before each part but the first, which is known by text still being empty.
  // This works because no part pushed above is an empty string.
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

// Adds one volume's side to the file object that WriteJson has open. An absent side leaves out the
// key altogether instead of writing null, so a reader has to test for the key.
void SideJson(JsonWriter& json, const std::string& key, const std::optional<volume::ComparedFile>& side) {
  if (!side) return;
  json.Key(key)
      .BeginObject()
      .VolumeMember("name", side->name)
      .Member("kind", volume::KindName(side->kind))
      .DateMembers(side->date)
      .Member("bytes", static_cast<std::int64_t>(side->bytes.size()))
      .EndObject();
}

// Missing sides are looked for before Same() is asked, so "same" and "differ" are given only for
// files both volumes hold. WriteText sorts files by the same tests in the same order; keep the two
// in step.
std::string Status(const volume::FileComparison& file) {
  if (!file.second) return "only_first";
  if (!file.first) return "only_second";
  return file.Same() ? "same" : "differ";
}

void WriteJson(std::ostream& out, const LoadedImage& first, const LoadedImage& second,
               const volume::VolumeComparison& comparison) {
  JsonWriter json;
  json.BeginObject().Key("images").BeginArray().String(first.path).String(second.path).EndArray();
  json.Key("same").Bool(comparison.Same());
  json.Key("volumes").BeginArray();
  // Looping over pointers avoids copying the loaded images and keeps the order of "images" above,
  // so index 0 is the first volume in both arrays.
  for (const LoadedImage* image : {&first, &second}) {
    json.BeginObject()
        .VolumeMember("name", image->directory->volumeName)
        .DateMembers(image->directory->date)
        .Member("blocks", image->directory->blocks)
        .EndObject();
  }
  json.EndArray().Key("volume_differs_in").BeginArray();
  if (comparison.nameDiffers) json.String("name");
  if (comparison.dateDiffers) json.String("date");
  if (comparison.blocksDiffer) json.String("blocks");
  json.EndArray().Key("files").BeginArray();
  for (const volume::FileComparison& file : comparison.files) {
    json.BeginObject().VolumeMember("name", file.name).Member("status", Status(file));
    // This array is written even when no flag is set, so the key is there on each file, while
    // first_different_byte appears only when the bytes differ.
    json.Key("differs_in").BeginArray();
    if (file.kindDiffers) json.String("kind");
    if (file.dateDiffers) json.String("date");
    if (file.bytesDiffer) json.String("bytes");
    json.EndArray();
    if (file.bytesDiffer) json.Member("first_different_byte", file.firstDifferentByte);
    SideJson(json, "first", file.first);
    SideJson(json, "second", file.second);
    json.EndObject();
  }
  out << json.EndArray().EndObject().Text() << "\n";
}

void WriteText(std::ostream& out, const LoadedImage& first, const LoadedImage& second,
               const volume::VolumeComparison& comparison, bool all) {
  const volume::Directory& a = *first.directory;
  const volume::Directory& b = *second.directory;
  if (comparison.nameDiffers)
    out << "volume name: " << Printable(a.volumeName) << " / " << Printable(b.volumeName) << "\n";
  if (comparison.dateDiffers) out << "volume date: " << DateText(a.date) << " / " << DateText(b.date) << "\n";
  if (comparison.blocksDiffer) out << "volume blocks: " << a.blocks << " / " << b.blocks << "\n";
  // Each file raises exactly one of these, so together they add up to comparison.files.size().
  int same = 0, differ = 0, onlyFirst = 0, onlySecond = 0;
  for (const volume::FileComparison& file : comparison.files) {
    const std::string name = Printable(file.name);
    if (!file.second) {
      ++onlyFirst;
      out << "only in " << Printable(first.path) << ": " << name << "\n";
    } else if (!file.first) {
      ++onlySecond;
      out << "only in " << Printable(second.path) << ": " << name << "\n";
    } else if (file.Same()) {
      ++same;
      // Equal files are counted with or without --all, since the closing line needs their number;
      // the option only adds their lines.
      if (all) out << name << ": the same\n";
    } else {
      ++differ;
      out << name << ": " << FileDifferences(file) << "\n";
    }
  }
  // The comparison as a whole picks the wording, not the counts. With 5 equal files, 1 differing
  // and 2 extra in the first volume, the line ends "1 differ, 2 only in the first, 0 only in the
  // second".
  if (comparison.Same()) {
    out << "the volumes are the same: " << volume::Counted(same, "file") << "\n";
  } else {
    out << "the volumes differ: " << volume::Counted(same, "file") << " the same, " << differ << " differ, "
        << onlyFirst << " only in the first, " << onlySecond << " only in the second\n";
  }
}

int RunDiff(CommandRun& run) {
  const ParsedArguments& parsed = run.arguments;
  LoadedImage first, second;
  // The loader's own code is dropped for Trouble, so that no load failure can read as Differ. If
  // the first image fails, the second is not loaded.
  if (LoadVolume(parsed.operands[0], run.reporter, first) != Done) return Trouble;
  if (LoadVolume(parsed.operands[1], run.reporter, second) != Done) return Trouble;
  const volume::VolumeComparison comparison =
      volume::CompareVolumes(first.volume, *first.directory, second.volume, *second.directory);
  if (parsed.Has("json")) {
    WriteJson(run.out, first, second, comparison);
  } else {
    WriteText(run.out, first, second, comparison, parsed.Has("all"));
  }
  // A damaged directory was compared as far as it reads, but whether the volumes agree is then
  // not known for sure.
  const int damage = std::max(TellDamage(first, run.reporter), TellDamage(second, run.reporter));
  // Damage outranks the comparison: the report is already written by now, but the code is 2
  // whether Same() holds or not.
  if (damage != Done) return Trouble;
  return comparison.Same() ? Done : Differ;
}

}  // namespace

// RunDiff reads operands[0] and operands[1] and looks up "json" and "all" by these strings, so the
// operands and long names here must change together with it. When both options are given, the JSON
// form is written and "all" has no effect.
Command DiffCommand() {
  return {
      .name = "diff",
      .summary = "two volumes compared file by file; exit 0 when the same, 1 when not, 2 on trouble",
      .operands = {{"IMAGE1"}, {"IMAGE2"}},
      .operandsError = "give IMAGE1 and IMAGE2",
      .options = {{.longName = "all", .shortName = 'a', .description = "list the files that are the same too"},
                  {.longName = "json", .description = "one JSON object"}},
      .description =
          "Compares two volumes file by file, by name ignoring letter case as the p-System does: the\n"
          "files only one of them holds (a name held twice by one volume and once by the other leaves one\n"
          "file over), and for the others whether the kind, date and bytes agree (the\n"
          "first byte where they part is given), then the volumes' names, dates and sizes. Where a file\n"
          "lies and the order of the directory do not count, nor the image's sector order: a DOS-order\n"
          "image and the block-order image of the same volume are the same. The last line counts the\n"
          "files. Exits 0 when the volumes are the same, 1 when they differ, and 2 when an image cannot be\n"
          "read, its directory is damaged, standard output cannot be written, or the arguments do not\n"
          "fit, as cmp does.\n",
      .run = RunDiff,
      .usageExit = Trouble,
  };
}

}  // namespace cli
