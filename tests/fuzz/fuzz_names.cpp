// Fuzzes the Windows-style name reader through opening and creating record files, inside a small
// fixed folder tree that the target builds in a throw-away folder and restores after every input.
// Input: one byte of options (bit 0 create instead of open, bit 1 typed as "C:\<tree>\..."), then the name.
#include <locale.h>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/record_file.h"

namespace {

namespace fs = std::filesystem;

// The files of the tree; each holds one record that starts with its own path. "a.txt" and "A.txt"
// make "docs\A.TXT" ambiguous; "Ünite.dsk" needs case folding beyond ASCII.
const std::vector<std::string> kTreeFiles = {
    "readme.txt", "DISK.DSK",   "Ünite.dsk",         "docs/Notes.TXT",
    "docs/a.txt", "docs/A.txt", "Pascal/Apple1.vol", "Pascal/deep/x",
};

struct Tree {
  fs::path outer;  // made for this process; holds nothing but the tree
  fs::path root;

  Tree() {
    std::string pattern = (fs::temp_directory_path() / "trovik-fuzz-names-XXXXXX").string();
    outer = mkdtemp(pattern.data());
    root = outer / "tree";
    for (const std::string& file : kTreeFiles) {
      fs::create_directories((root / file).parent_path());
      Restore(file);
    }
  }
  ~Tree() {
    std::error_code ignored;
    fs::remove_all(outer, ignored);
  }

  static std::string Identity(const std::string& file) {
    std::string record(platform::RecordSize, '\0');
    record.replace(0, file.size(), file);
    return record;
  }
  void Restore(const std::string& file) const {
    std::ofstream(root / file, std::ios::binary | std::ios::trunc) << Identity(file);
  }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

bool HasDrive(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// Parts of a name, with empty and "." parts dropped; a leading drive letter goes when asked.
std::vector<std::string> Parts(const std::string& typed, bool dropDrive = false) {
  std::string name = typed;
  if (dropDrive && HasDrive(name)) name.erase(0, 2);
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
    } else {
      part += name[i];
    }
  }
  return parts;
}

// Names that would leave the tree: absolute once the drive is dropped, or climbing with "..".
// Behind the tree's own absolute name the rest may start with a separator.
bool StaysInTree(const std::string& typed, bool absolute) {
  std::string name = typed;
  if (!absolute && HasDrive(name)) name.erase(0, 2);
  if (!absolute && !name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
  for (const std::string& part : Parts(name)) {
    if (part == "..") return false;
  }
  return true;
}

// The C library's own upper-casing of a UTF-8 name; nullopt when the bytes are not UTF-8.
std::optional<std::wstring> Upper(const std::string& utf8) {
  static locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(locale);
  std::wstring out;
  std::mbstate_t state{};
  bool valid = true;
  for (std::size_t i = 0; i < utf8.size();) {
    wchar_t c = 0;
    const std::size_t used = std::mbrtowc(&c, utf8.data() + i, utf8.size() - i, &state);
    if (used == 0 || used > utf8.size() - i) {
      valid = false;
      break;
    }
    out.push_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))));
    i += used;
  }
  uselocale(previous);
  if (!valid) return std::nullopt;
  return out;
}

// Windows drops the dots and spaces that end a name's part.
std::string WithoutTrailingDotsAndSpaces(std::string part) {
  while (part.size() > 1 && (part.back() == '.' || part.back() == ' ')) part.pop_back();
  return part;
}

bool SamePartIgnoringCase(const std::string& typedPart, const std::string& entry) {
  const std::string typed = WithoutTrailingDotsAndSpaces(typedPart);
  if (typed == entry) return true;
  const auto a = Upper(typed);
  const auto b = Upper(entry);
  return a && b && *a == *b;
}

// Whether the typed parts name this tree path, part by part, ignoring letter case.
bool Names(const std::vector<std::string>& typed, const std::string& path) {
  const std::vector<std::string> parts = Parts(path);
  if (parts.size() != typed.size()) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!SamePartIgnoringCase(typed[i], parts[i])) return false;
  }
  return true;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

bool IsTreeFile(const std::string& path) {
  for (const std::string& file : kTreeFiles) {
    if (file == path) return true;
  }
  return false;
}

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "names: %s\n", what);
    std::abort();
  }
}

// What changed in the tree: files whose record is no longer their own path, and files not in it.
std::vector<std::string> ChangedFiles(const Tree& tree) {
  std::vector<std::string> changed;
  for (const auto& entry : fs::recursive_directory_iterator(tree.root)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = fs::relative(entry.path(), tree.root).generic_string();
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(in)), {});
    if (!IsTreeFile(path) || contents != Tree::Identity(path)) changed.push_back(path);
  }
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Tree& tree = TheTree();
  if (size == 0) return 0;
  const bool create = (data[0] & 1) != 0;
  const bool absolute = (data[0] & 2) != 0;
  const std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!StaysInTree(typed, absolute)) return 0;
  std::string name = typed;
  if (absolute) {
    std::string root = tree.root.string();
    for (char& c : root) c = c == '/' ? '\\' : c;
    name = "C:" + root + "\\" + typed;
  }
  const std::vector<std::string> parts = Parts(typed, !absolute);
  // A name ending in a separator, or in "." after one, reads as a folder here; Windows would drop
  // a trailing "\." and open the file, which this reader does not do.
  const bool endsInSeparator =
      !typed.empty() && (typed.back() == '/' || typed.back() == '\\' ||
                         (typed.back() == '.' &&
                          (typed.size() == 1 || typed[typed.size() - 2] == '/' || typed[typed.size() - 2] == '\\')));
  const bool exactFile = !endsInSeparator && name.find('\0') == std::string::npos &&
                         name.size() <= platform::MaxNameLength && IsTreeFile(Join(parts));

  // Relative names start in the tree; libFuzzer's own relative paths need the folder back afterwards.
  const fs::path started = fs::current_path();
  fs::current_path(tree.root);
  platform::TRecordFile file;
  int code = 0;
  try {
    if (create) {
      file.Create(name);
      const std::string marker(platform::RecordSize, 'C');
      file.WriteRecord(marker.data());
    } else {
      file.OpenForReading(name);
      std::string record(platform::RecordSize, '\0');
      file.ReadRecord(record.data());
      const std::string opened = record.substr(0, record.find('\0'));
      Require(IsTreeFile(opened), "opened something that is not a file of the tree");
      Require(Names(parts, opened), "opened a file whose path differs from the name by more than letter case");
      Require(!exactFile || opened == Join(parts), "an exact name opened another file");
    }
    file.Close();
  } catch (const platform::EInOutError& error) {
    code = error.ErrorCode();
  }
  fs::current_path(started);
  // Windows' own codes for a name it cannot take: ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE.
  Require(code == 0 || code == platform::CodeFileNotFound || code == platform::CodeInvalidFilename ||
              code == platform::CodeAccessDenied || code == 123 || code == 206,
          "a name failed with a code other than 2, 3, 5, 123 or 206");
  Require(!exactFile || code == 0, "the exact name of a file of the tree did not open");

  const std::vector<std::string> changed = ChangedFiles(tree);
  if (create && code == 0) {
    Require(changed.size() == 1, "creating changed other than one file");
    const std::string& made = changed[0];
    if (IsTreeFile(made)) {
      Require(Names(parts, made), "created over a file whose path differs from the name by more than letter case");
      Require(!exactFile || made == Join(parts), "an exact name created over another file");
    } else {
      Require(!exactFile, "an exact name made a new file");
      Require(!parts.empty(), "a name without parts made a file");
      std::vector<std::string> folders = parts;
      folders.pop_back();
      const std::string made_folder = fs::path(made).parent_path().generic_string();
      const std::string madeName = fs::path(made).filename().string();
      Require(madeName == parts.back() || madeName == WithoutTrailingDotsAndSpaces(parts.back()),
              "a new file is not named as typed");
      Require(Names(folders, made_folder), "a new file landed in another folder");
    }
  } else {
    Require(changed.empty(), "a failed create or an open changed the tree");
  }
  for (const std::string& path : changed) {
    if (IsTreeFile(path))
      tree.Restore(path);
    else
      fs::remove(tree.root / path);
  }
  Require(std::distance(fs::directory_iterator(tree.outer), fs::directory_iterator()) == 1,
          "something landed beside the tree");
  return 0;
}
