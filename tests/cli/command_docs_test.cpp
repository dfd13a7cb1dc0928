// The manual page and the README describe the commands of the command table and no others, each
// with the options the table declares, so that neither can drift from what the program accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/command_help.h"
#include "cli/command_table.h"

namespace {

std::vector<std::string> SourceLines(const std::string& path) {
  std::ifstream file(std::string(TROVIK_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(file) << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Each command's heading line in the manual page's COMMANDS section: the line after a .TP that
// starts with the command's name in bold.
std::map<std::string, std::string> ManualHeadings() {
  const std::vector<std::string> lines = SourceLines("packaging/man/trovik-cli.1");
  std::map<std::string, std::string> headings;
  bool inCommands = false;
  const std::regex heading(R"(^\\fB([a-z]+)\\fR)");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(".SH ", 0) == 0) inCommands = lines[i] == ".SH COMMANDS";
    std::smatch name;
    if (inCommands && lines[i] == ".TP" && std::regex_search(lines[i + 1], name, heading)) {
      headings[name[1]] = lines[i + 1];
    }
  }
  return headings;
}

// The options a manual heading names: "--long" or "-s", from \fB\-\-long or \fB\-s.
std::set<std::string> OptionsIn(const std::string& heading) {
  std::set<std::string> options;
  const std::regex option(R"(\\fB((?:\\-){1,2}[a-z]+(?:\\-[a-z]+)*))");
  for (std::sregex_iterator it(heading.begin(), heading.end(), option), end; it != end; ++it) {
    options.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
  }
  return options;
}

TEST(CommandDocs, TheManualPageDescribesEachCommandWithTheOptionsItTakes) {
  const std::map<std::string, std::string> headings = ManualHeadings();
  std::set<std::string> described;
  for (const auto& [name, heading] : headings) described.insert(name);
  std::set<std::string> declared;
  for (const cli::Command& command : cli::Commands()) declared.insert(command.name);
  EXPECT_EQ(described, declared);

  for (const cli::Command& command : cli::Commands()) {
    const auto found = headings.find(command.name);
    if (found == headings.end()) continue;
    const std::string& heading = found->second;
    std::set<std::string> named = OptionsIn(heading);
    for (const cli::Option& option : command.options) {
      const std::string shortForm = option.shortName != 0 ? std::string("-") + option.shortName : "";
      const bool shown = named.erase("--" + option.longName) + named.erase(shortForm) > 0;
      EXPECT_TRUE(shown) << command.name << " --" << option.longName << " is missing from: " << heading;
      if (!option.onlyTheseValues) continue;
      for (const std::string& value : option.values) {
        EXPECT_NE(heading.find(value), std::string::npos) << command.name << " --" << option.longName << " " << value;
      }
    }
    EXPECT_TRUE(named.empty()) << command.name << " has no option " << *named.begin();
    for (const cli::Operand& operand : command.operands) {
      const std::string word = Lower(operand.name.substr(0, operand.name.find_first_of("|[")));
      // In italics, alone or among the other operands: "\fIimage file\fR".
      EXPECT_TRUE(std::regex_search(heading, std::regex(R"((\\fI|\\fI[a-z ]* ))" + word + R"(\b)")))
          << command.name << " " << operand.name;
    }
  }
}

std::set<std::string> CommandsWithOption(const std::string& longName) {
  std::set<std::string> names;
  for (const cli::Command& command : cli::Commands()) {
    for (const cli::Option& option : command.options) {
      if (option.longName == longName) names.insert(command.name);
    }
  }
  return names;
}

// Where the manual page and the README tell which commands write JSON, they name those the table
// gives --json.
TEST(CommandDocs, BothDocumentsNameTheCommandsWithJson) {
  const std::vector<std::string> manual = SourceLines("packaging/man/trovik-cli.1");
  std::set<std::string> inManual;
  const auto option = std::find(manual.begin(), manual.end(), R"(.B \-\-json)");
  ASSERT_NE(option, manual.end());
  const std::regex bold(R"(^\.BR? ([a-z]+))");
  for (auto line = option + 1; line != manual.end() && *line != ".PP" && *line != ".TP"; ++line) {
    std::smatch name;
    if (std::regex_search(*line, name, bold)) inManual.insert(name[1]);
  }
  EXPECT_EQ(inManual, CommandsWithOption("json"));

  std::set<std::string> inReadme;
  for (const std::string& line : SourceLines("README.md")) {
    if (line.rfind("`--json` on ", 0) != 0) continue;
    const std::string names = line.substr(0, line.find(" writes"));
    const std::regex code("`([a-z]+)`");
    for (std::sregex_iterator it(names.begin(), names.end(), code), end; it != end; ++it) inReadme.insert((*it)[1]);
  }
  EXPECT_EQ(inReadme, CommandsWithOption("json"));
}

// The README's list of commands, the first list under "### Commands": each item starts with the
// command's synopsis exactly as the program's summary gives it, in the same order.
TEST(CommandDocs, TheReadmeListsEachCommandWithItsSynopsis) {
  std::vector<std::string> listed;
  bool inList = false;
  for (const std::string& line : SourceLines("README.md")) {
    if (line.rfind("#", 0) == 0) inList = line == "### Commands";
    if (inList && line.empty() && !listed.empty()) break;
    if (inList && line.rfind("- `", 0) == 0) listed.push_back(line.substr(3, line.find('`', 3) - 3));
  }
  std::vector<std::string> declared;
  for (const cli::Command& command : cli::Commands()) declared.push_back(cli::Synopsis(command));
  EXPECT_EQ(listed, declared);
}

}  // namespace
