// The texts made from the command table: each command's usage line and --help, the program's
// summary, and the bash completion script.
#pragma once

#include <string>

#include "cli/command_table.h"

namespace cli {

// "convert IMAGE... [-o OUT] [-d DIR] [--to block|dos] ...": the command, its operands and options.
std::string Synopsis(const Command& command);

// What `trovik-cli COMMAND --help` prints.
std::string CommandHelp(const Command& command);

// What `trovik-cli --help` prints: every command with its synopsis and summary, the exit codes.
std::string ProgramHelp();

// A bash completion script for trovik-cli: commands, each command's options, their values.
std::string BashCompletion();

}  // namespace cli
