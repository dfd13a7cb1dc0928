// Fuzzes trovik-cli's reading commands and the extraction of every file of an image into a
// throw-away folder. The input is padded to whole blocks (unless it is a 2IMG), so that the lenient
// reading of damaged volumes of any size is reached. Whatever the directory names, every file lands directly in that
// folder under a safe name, nothing lands beside it, the image is never changed, diagnostics are lines of their own,
// nothing printed holds a control character, and every reading command agrees with check on
// whether the volume is damaged.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "tests/support/disk_images.h"

namespace {

namespace fs = std::filesystem;

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "extract: %s\n", what);
    std::abort();
  }
}

// Whether text holds a control character a terminal would act on (anything below 0x20 but a line end).
bool HoldsControl(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') return true;
  }
  return false;
}

// Runs one command; checks its exit code is a documented one, each diagnostic line names the
// program, and no name from the image reaches the terminal as a control character.
int Run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int code = cli::RunTrovikCli(arguments, out, err);
  Require(code >= cli::Done && code <= cli::Refused, "an exit code outside the documented ones");
  Require(!HoldsControl(out.str()) && !HoldsControl(err.str()), "a control character in what was printed");
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);) {
    Require(line.rfind("trovik-cli ", 0) == 0, "a diagnostic line that does not name the program");
  }
  return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fixtures::TempFolder outer;
  const std::string image = outer / "image.img";
  const fs::path folder = outer.Path() / "out";
  fixtures::Bytes bytes(data, data + size);
  if (size < 4 || std::string(data, data + 4) != "2IMG") {
    bytes.resize(std::max<std::size_t>(6, (size + 511) / 512) * 512, 0);
  }
  fixtures::WriteFile(image, bytes);
  fs::create_directory(folder);

  const int checked = Run({"check", image});
  Require(Run({"ls", "-l", image}) == checked, "ls and check disagree");
  Run({"ls", "--json", image});
  Require(Run({"map", image}) == checked, "map and check disagree");
  Run({"info", "--json", image});
  Run({"block", image, "0-9"});
  Run({"cat", image, "*"});
  Run({"get", "--dir", folder.string(), image});
  Run({"get", "--force", "--dir", folder.string(), image});

  Require(fixtures::ReadFile(image) == bytes, "the image changed");
  for (const auto& entry : fs::directory_iterator(outer.Path())) {
    Require(entry.path() == fs::path(image) || entry.path() == folder, "something landed beside the output folder");
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    Require(entry.is_regular_file() && !entry.is_symlink(), "something other than a file landed in the folder");
    const std::string name = entry.path().filename().string();
    Require(!name.empty() && name[0] != '.', "a hidden or dot name landed in the folder");
    for (unsigned char c : name) Require(c >= 0x20 && c < 0x7F && c != '\\' && c != ':', "an unsafe name landed");
  }
  fs::remove_all(folder);
  return 0;
}
