// What the command table gives every command alike: values outside an option's list and missing
// options refused in one line, help that fits a terminal, and one JSON writer.
#include <gtest/gtest.h>

#include "cli/command_help.h"
#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "tests/cli/cli_run.h"

namespace {

using clitest::Cli;
using clitest::CliRun;

// The names x.vol and y stand for no prepared image, so the exact usage text shows that the
// options are judged before an image is read. An option that is both required and limited to a
// list is tried both ways.
TEST(CommandTable, RefusesAValueOutsideAnOptionsListAndAMissingOption) {
  int checked = 0;
  for (const cli::Command& command : cli::Commands()) {
    for (const cli::Option& option : command.options) {
      if (option.onlyTheseValues) {
        const CliRun run = Cli({command.name, "x.vol", "y", "--" + option.longName + "=bogus"});
        EXPECT_EQ(run.code, 1) << command.name;
        EXPECT_EQ(run.err, "trovik-cli " + command.name + ": usage: --" + option.longName + " takes " +
                               cli::ValuesPhrase(option.values) + ", not 'bogus'\n");
        ++checked;
      }
      if (option.required) {
        const CliRun run = Cli({command.name, "x.vol"});
        EXPECT_EQ(run.code, 1) << command.name;
        EXPECT_EQ(run.err, "trovik-cli " + command.name + ": usage: --" + option.longName + " " + option.valueName +
                               " is required\n");
        ++checked;
      }
    }
  }
  // The loops assert nothing if the table loses its flags, so this lower bound keeps the test from
  // passing on no cases.
  EXPECT_GE(checked, 5);  // --to, --from, --order, --as, --name of new
}

TEST(CommandTable, HelpFitsAHundredColumnsAndNamesEveryOption) {
  std::vector<std::pair<std::string, std::string>> helps = {{"trovik-cli", cli::ProgramHelp()}};
  for (const cli::Command& command : cli::Commands()) {
    helps.emplace_back(command.name, cli::CommandHelp(command));
    for (const cli::Option& option : command.options) {
      // The space after the name keeps a longer option with the same beginning from standing in
      // for this one.
      EXPECT_NE(helps.back().second.find("--" + option.longName + " "), std::string::npos)
          << command.name << " --" << option.longName;
    }
    // The summary gives the command, then its operands and options lined up in a column.
    const std::string operands = cli::Synopsis(command).substr(command.name.size() + 1);
    // The match starts at the newline, so 11 skips it, two spaces of indent and a name column of
    // eight: "convert" and its space fill that exactly, while "ls" is padded. Only the first 12
    // characters are compared, so the rest of a long synopsis may be laid out freely.
    const std::size_t at = helps.front().second.find("\n  " + command.name + " ");
    const std::size_t shown = std::min<std::size_t>(operands.size(), 12);
    EXPECT_EQ(helps.front().second.substr(at + 11, shown), operands.substr(0, shown)) << command.name;
  }
  for (const auto& [name, help] : helps) {
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << name << ": " << line;
  }
}

TEST(JsonWriter, NestsWithCommasAndEscapes) {
  cli::JsonWriter json;
  json.BeginObject()
      .Key("a")
      .Number(-1)
      .Key("b")
      .BeginArray()
      .EndArray()
      .Key("c")
      .BeginArray()
      .BeginObject()
      .EndObject()
      .Bool(true)
      .String("x\"\n")
      .EndArray()
      .Key("host")
      .String("\xC4\x9F\xC1")
      .Key("volume")
      .VolumeString("\xC4\x9F")
      .EndObject();
  // String keeps the valid UTF-8 pair C4 9F and escapes the stray byte C1, while VolumeString
  // takes each byte as a character of its own, so the same pair becomes two escapes. The pair
  // stands in an ordinary literal because a raw one would not read \x as an escape.
  EXPECT_EQ(json.Text(), R"({"a":-1,"b":[],"c":[{},true,"x\"\u000a"],"host":")"
                         "\xC4\x9F"
                         R"(\u00c1","volume":"\u00c4\u009f"})");
}

}  // namespace
