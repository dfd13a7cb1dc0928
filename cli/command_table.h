// The table of trovik-cli's commands: each declared once, with its name, summary, operands,
// options and run function. Parsing, every --help, the program's summary and the bash completion
// are made from it; the manual page and the README are checked against it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/options.h"
#include "cli/replace_steps.h"

namespace cli {

// How many of an operand a command takes.
enum class Arity { One, Optional, OneOrMore, Any };

// What an operand names, for completion.
enum class OperandKind { Image, HostFile, VolumeFile, Word };

struct Operand {
  std::string name{};  // "IMAGE", "NAME|GLOB"
  Arity arity = Arity::One;
  OperandKind kind = OperandKind::Image;
};

// What a command's run function is given once its arguments have been read and found well formed.
struct CommandRun {
  const ParsedArguments& arguments;
  std::ostream& out;
  Reporter& reporter;
  // How a changed image is put in place of the old one (tests wrap it to fail a step).
  host::ReplaceSteps& steps;
};

struct Command {
  std::string name{};
  std::vector<std::string> aliases{};  // the words users of other disk tools type for it
  std::string summary{};               // one line in trovik-cli --help
  std::vector<Operand> operands{};
  std::string operandsError{};  // the usage error when the operands do not fit
  std::vector<Option> options{};
  std::string description{};  // --help's prose, between the usage line and the options
  int (*run)(CommandRun& run) = nullptr;
  // The exit code of arguments that do not fit and of a standard output that cannot be written:
  // diff keeps 1 for volumes that differ, as cmp does.
  int usageExit = UsageOrIoError;
};

// Every command, in the order the summary lists them.
const std::vector<Command>& Commands();
// The command a name or alias stands for, or null.
const Command* FindCommand(const std::string& name);
// The command name or alias nearest a mistyped word (at most two edits away), or "".
std::string NearestCommandName(const std::string& word);

// The option every command takes besides its own.
const Option& HelpOption();

// Reads `arguments` by the command's declaration (help, unknown options, values outside their
// list, missing options, operands that do not fit: each told in one line), then runs it.
int RunCommand(const Command& command, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               host::ReplaceSteps& steps);

}  // namespace cli
