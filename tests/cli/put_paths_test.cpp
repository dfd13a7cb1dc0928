// The page's put and trovik-cli put make the same volume, byte for byte: the page puts each dropped
// file through volume::PutHostFile, as its binding does, and the command is run on an image file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/dates.h"
#include "format/kinds.h"
#include "tests/cli/cli_run.h"
#include "volume/change.h"
#include "volume/directory.h"

namespace {

using clitest::Cli;
using fixtures::Bytes;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct HostCase {
  std::string name;
  Bytes bytes;
};

const Bytes Lines = Of("FIRST LINE\n    INDENTED\r\nLAST\n");
const Bytes Binary = {0x00, 0x01, 0xFF, 0x80, 'A', '\n', 0x1B, 0x00};

const std::vector<HostCase> Cases = {
    {"notes.txt", Lines},
    {"README", Lines},
    {"x.text", Lines},
    {"A.TEXT.txt", Lines},
    {"minutes.86", Lines},
    {"minutes.1986", Lines},
    {"letters-1986", Lines},
    {"prog.code", Binary},
    {"prog.code", Lines},
    {"data.bin", Binary},
    {"data.bin", Lines},
    {"cafe.txt", Of("caf\xC3\xA9 au lait\n")},
    {"tabs", Of("\tA\fB\n")},
    {"one line", Of("no line end")},
    {"empty", {}},
    {"bad:name", Lines},
    {"HELLO.TEXT", Lines},
    {"scores", Of("7\n")},
};

constexpr const char* Date = "2024-05-17";

// The volume the page's put path makes of `files`, put one after another as one drop.
Bytes PagePut(const Bytes& volume, const std::vector<HostCase>& files) {
  std::uint16_t date = 0;
  EXPECT_EQ(volume::EncodeDate({2024, 5, 17}, date), "");
  Bytes changed = volume;
  volume::StoredFiles expected = volume::ReadStoredFiles(volume);
  for (const HostCase& file : files) {
    volume::HostFile host;
    host.lastPart = file.name;
    host.bytes = file.bytes;
    volume::PutHostFile(changed, expected, std::move(host), date, volume::Placement::FirstFit, false);
  }
  if (!volume::VerifyChange(volume, changed, expected).empty()) return volume;
  return changed;
}

// The volume trovik-cli put makes of the same files, in the same order.
Bytes CliPut(const Bytes& volume, const std::vector<HostCase>& files) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.vol", volume);
  std::vector<std::string> arguments = {"put", folder / "work.vol", "--date", Date};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string sub = folder / std::to_string(i);
    std::filesystem::create_directory(sub);
    fixtures::WriteFile(sub + "/" + files[i].name, files[i].bytes);
    arguments.push_back(sub + "/" + files[i].name);
  }
  Cli(arguments);
  return fixtures::ReadFile(folder / "work.vol");
}

// The files a volume lists, with kind and size, so that a difference reads as one.
std::string Listing(const Bytes& volume) {
  std::string listing;
  const std::optional<volume::Directory> directory = volume::ReadDirectory(volume);
  for (const volume::DirectoryEntry& entry : directory->entries) {
    listing += entry.name + " " + volume::KindName(entry.kind) + " " + std::to_string(entry.Length()) + "; ";
  }
  return listing;
}

void ExpectSame(const Bytes& page, const Bytes& cli) {
  EXPECT_EQ(Listing(page), Listing(cli));
  EXPECT_TRUE(page == cli) << "the volumes list alike but differ in their bytes";
}

TEST(PutPaths, ThePageAndTheCommandMakeTheSameVolume) {
  const Bytes volume = clitest::SampleVolume();
  for (const HostCase& file : Cases) {
    SCOPED_TRACE(file.name + " of " + std::to_string(file.bytes.size()) + " bytes");
    ExpectSame(PagePut(volume, {file}), CliPut(volume, {file}));
  }
  // All of them in one drop: each goes where the ones before it left room.
  const Bytes all = CliPut(volume, Cases);
  EXPECT_NE(all, volume);
  ExpectSame(PagePut(volume, Cases), all);
}

}  // namespace
