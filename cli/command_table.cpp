// The commands in the order of the summary, and the one way each is run: its arguments read and
// checked by its declaration before its run function sees them.
#include "cli/command_table.h"

#include <algorithm>

#include "cli/command_help.h"
#include "cli/commands/command_list.h"

namespace cli {

namespace {

// Keeps one table of commands and does everything that depends on it: finding a command by name or
// alias, suggesting a near miss, and running a command. A run parses the words against the
// command's options plus help, then checks in a fixed order, where the first failure is the one
// told. OperandsFit is the operand count check: One and OneOrMore each raise the minimum by one,
// while OneOrMore and Any lift the maximum. Two One operands accept exactly two words; One
// followed by Any accepts one or more.
bool OperandsFit(const std::vector<Operand>& operands, std::size_t given) {
  std::size_t least = 0;
  bool unbounded = false;
  for (const Operand& operand : operands) {
    least += operand.arity == Arity::One || operand.arity == Arity::OneOrMore;
    unbounded = unbounded || operand.arity == Arity::OneOrMore || operand.arity == Arity::Any;
  }
  std::size_t most = operands.size();
  return given >= least && (unbounded || given <= most);
}

}  // namespace

const std::vector<Command>& Commands() {
  // Built on the first call and kept until the program ends, so the pointers FindCommand returns
  // stay valid.
  static const std::vector<Command> commands = {
      InfoCommand(), ConvertCommand(), LsCommand(),    MapCommand(),    CheckCommand(), DiffCommand(),
      CatCommand(),  GetCommand(),     BlockCommand(), NewCommand(),    PutCommand(),   CpCommand(),
      RmCommand(),   RenameCommand(),  SetCommand(),   CrunchCommand(),
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& command : Commands()) {
    if (command.name == name) return &command;
    if (std::find(command.aliases.begin(), command.aliases.end(), name) != command.aliases.end()) return &command;
  }
  return nullptr;
}

namespace {

// Levenshtein distance: the fewest insertions, deletions and substitutions from one to the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  // One row stands in for the whole table: before pass i, row[j] is the distance from the first
  // i-1 letters of a to the first j letters of b.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string NearestCommandName(const std::string& word) {
  std::string nearest;
  std::size_t best = 3;  // more than two edits is another word, not a slip
  for (const Command& command : Commands()) {
    std::vector<std::string> names = command.aliases;
    names.insert(names.begin(), command.name);
    for (const std::string& name : names) {
      // A word of one or two letters is two edits from every other short word.
      const std::size_t distance = EditDistance(word, name);
      // The strict comparison lets the earlier name win a tie. The second limit guards short
      // names: for "ls", "lx" at one edit is suggested, but "xy" at two is not.
      if (distance < best && distance < std::max<std::size_t>(name.size(), 2)) {
        best = distance;
        nearest = name;
      }
    }
  }
  return nearest;
}

const Option& HelpOption() {
  static const Option help{.longName = "help", .shortName = 'h', .description = "describe the command"};
  return help;
}

int RunCommand(const Command& command, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               host::ReplaceSteps& steps) {
  Reporter reporter(err, command.name);
  std::vector<Option> options = command.options;
  // Added to a copy, so the checks below, which walk command.options, never meet help.
  options.push_back(HelpOption());
  const ParsedArguments parsed = ParseArguments(arguments, options);
  // Comes before the error test, so a request for help is answered even if parsing also recorded
  // an error.
  if (parsed.Has("help")) {
    out << CommandHelp(command);
    return Done;
  }
  if (!parsed.error.empty()) return reporter.Fail(command.usageExit, "usage", parsed.error + " (see --help)");
  for (const Option& option : command.options) {
    const std::string value = parsed.Value(option.longName, "");
    // An absent option reads as "" here, so Has keeps it from being refused as a wrong value.
    if (option.onlyTheseValues && parsed.Has(option.longName) &&
        std::find(option.values.begin(), option.values.end(), value) == option.values.end()) {
      return reporter.Fail(command.usageExit, "usage",
                           "--" + option.longName + " takes " + ValuesPhrase(option.values) + ", not '" + value + "'");
    }
  }
  if (!OperandsFit(command.operands, parsed.operands.size())) {
    return reporter.Fail(command.usageExit, "usage", command.operandsError);
  }
  for (const Option& option : command.options) {
    if (option.required && !parsed.Has(option.longName)) {
      return reporter.Fail(command.usageExit, "usage",
                           "--" + option.longName + " " + option.valueName + " is required");
    }
  }
  // Holds references to this function's locals, so a run function must not keep it after
  // returning.
  CommandRun run{parsed, out, reporter, steps};
  return command.run(run);
}

}  // namespace cli
