// What the tool prints and writes when its inputs are hostile: host names that are no UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/cli/cli_run.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

#ifndef _WIN32
// Names from a host that are no UTF-8 still give valid UTF-8 JSON: such bytes become their codes.
TEST(Json, IsValidUtf8WhateverTheImagesName) {
  fixtures::TempFolder folder;
  const std::string image = folder / "d\xFF\xC4.po";
  fixtures::WriteFile(image, clitest::SampleVolume());
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"info", "--json", image, folder / "gone\xFE.po"},
        {"ls", "--json", image},
        {"check", "--json", image}}) {
    const CliRun run = Cli(arguments);
    EXPECT_NE(run.out.find("d\\u00ff\\u00c4.po"), std::string::npos) << arguments[0] << ": " << run.out;
    EXPECT_EQ(run.out.find_first_of("\xFF\xFE\xC4"), std::string::npos) << arguments[0];
  }
}
#endif

}  // namespace
