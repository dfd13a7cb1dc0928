// How a name is read before anything is looked up, as a table of names and what they come to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/windows_names.h"

namespace {

TEST(WindowsNames, ReadAsTheWindowsFileApiReadsThem) {
  using Parts = std::vector<std::string>;
  struct Case {
    const char* typed;
    bool rooted;
    Parts parts;
    bool folderOnly;
  };
  const Case cases[] = {
      {"C:\\IISOURCE\\TEMP.VOL", true, {"IISOURCE", "TEMP.VOL"}, false},
      {"c:/Apple Disks//./Scratch.Dsk", true, {"Apple Disks", "Scratch.Dsk"}, false},
      {"OUT.VOL  ", false, {"OUT.VOL"}, false},
      {"GOOD.DSK.", false, {"GOOD.DSK"}, false},
      {"GOOD.DSK . .", false, {"GOOD.DSK"}, false},
      {"GOOD.DSK \\.", false, {"GOOD.DSK"}, false},
      {" LEAD.DSK", false, {" LEAD.DSK"}, false},
      {"NOSUCH\\..\\GOOD.DSK", false, {"GOOD.DSK"}, false},
      {"A\\B\\..\\..\\..\\X", false, {"..", "X"}, false},
      {"\\..\\X", true, {"X"}, false},
      {"..", false, {".."}, false},
      {"SUB.\\DISK.DSK", false, {"SUB", "DISK.DSK"}, false},   // one dot goes from a folder
      {"SUB \\DISK.DSK", false, {"SUB ", "DISK.DSK"}, false},  // a folder keeps its spaces
      {"OUT \\", false, {"OUT "}, true},
      {"DISK.DSK\\", false, {"DISK.DSK"}, true},
      {"\\", true, {}, true},
      {"SUB\\   ", false, {"SUB"}, true},
  };
  for (const Case& c : cases) {
    const platform::TWindowsName name = platform::ReadWindowsName(c.typed);
    EXPECT_EQ(name.rooted, c.rooted) << c.typed;
    EXPECT_EQ(name.parts, c.parts) << c.typed;
    EXPECT_EQ(name.folderOnly, c.folderOnly) << c.typed;
    EXPECT_FALSE(name.NamesNothing()) << c.typed;
  }
}

TEST(WindowsNames, NamesLeftWithoutAnyPartNameNothing) {
  for (const char* typed : {"", "   ", ".", "...", ". .", "C:", "C:  ", "SUB\\..", "A\\B\\..\\..\\"}) {
    EXPECT_TRUE(platform::ReadWindowsName(typed).NamesNothing()) << '"' << typed << '"';
  }
}

}  // namespace
