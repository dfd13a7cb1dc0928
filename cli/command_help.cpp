// Help, summary and completion, all written from the command table so that none can forget an
// option the parser accepts.
#include "cli/command_help.h"

#include <algorithm>

namespace cli {

namespace {

// Turns the command table into text for people and for the shell. The help texts share one path:
// SynopsisPieces renders a command's operands and then its options, and Words joins those pieces
// on one line or Wrapped breaks them at LineWidth. Completion goes through CompletionCase, which
// writes one branch of a shell case statement for each command. That branch sets the shell
// variables options, valued, names_at and words_at, which the fixed script text in BashCompletion
// reads afterwards, so those names must agree in both functions. No state is kept between calls.
constexpr std::size_t LineWidth = 100;

// Brackets mark what may be left out and dots what may repeat: an operand named FILE comes out as
// FILE, [FILE], FILE... or [FILE...].
std::string OperandText(const Operand& operand) {
  switch (operand.arity) {
    case Arity::One: return operand.name;
    case Arity::Optional: return "[" + operand.name + "]";
    case Arity::OneOrMore: return operand.name + "...";
    case Arity::Any: return "[" + operand.name + "...]";
  }
  return operand.name;
}

// The short form is preferred because the usage line must stay compact; the long one stands in
// when shortName is 0. An optional -o with value name OUT gives "[-o OUT]".
std::string OptionText(const Option& option) {
  std::string text = option.shortName != 0 ? std::string("-") + option.shortName : "--" + option.longName;
  if (option.TakesValue()) {
    std::string value;
    // A closed set of values is spelled out in place of the value's name. When the values are only
    // suggestions, the name is shown and they appear just in the completion script.
    if (option.onlyTheseValues) {
      for (const std::string& word : option.values) value += (value.empty() ? "" : "|") + word;
    } else {
      value = option.valueName;
    }
    text += " " + value;
  }
  return option.required ? text : "[" + text + "]";
}

// The operands and options after the command's name, one piece each.
std::vector<std::string> SynopsisPieces(const Command& command) {
  std::vector<std::string> pieces;
  for (const Operand& operand : command.operands) pieces.push_back(OperandText(operand));
  for (const Option& option : command.options) pieces.push_back(OptionText(option));
  return pieces;
}

// `lead` (ending in a space) then the pieces, broken before a piece that would pass the line
// width; the lines after the first start at `indent`.
std::string Wrapped(const std::string& lead, const std::vector<std::string>& pieces, std::size_t indent) {
  std::string text = lead;
  // Index in text where the current line begins, so text.size() - lineStart is that line's length
  // so far.
  std::size_t lineStart = 0;
  bool first = true;
  for (const std::string& piece : pieces) {
    // The 1 is the space before the piece. A line of 80 characters takes a piece of 19 (exactly
    // 100), while one of 20 makes 101 and moves down. The first piece stays beside the lead
    // whatever its length, and a piece is not split, so a very long one can pass the width.
    if (!first && text.size() - lineStart + 1 + piece.size() > LineWidth) {
      text += "\n";
      // Taken after the newline but before the indent, so that the indent counts towards the width
      // of the new line.
      lineStart = text.size();
      text += std::string(indent, ' ') + piece;
    } else {
      text += (first ? "" : " ") + piece;
    }
    first = false;
  }
  return text + "\n";
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    // With no further space, find gives npos and min brings it back to the text's end; start then
    // becomes size + 1 and the loop stops.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    // Spaces in a row give an empty stretch, which is dropped: "a  b" yields two words, not three.
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string OptionNames(const Option& option) {
  // The six blanks are as wide as "  -o, ", so long names line up whether or not an option has a
  // short one.
  std::string names = option.shortName != 0 ? std::string("  -") + option.shortName + ", " : "      ";
  names += "--" + option.longName;
  if (option.TakesValue()) names += " " + option.valueName;
  return names;
}

// Values and default are added to the table's description here, so the table need not repeat them
// in its prose. An empty defaultValue means that no default is mentioned.
std::string OptionDescription(const Option& option) {
  std::string text = option.description;
  if (option.onlyTheseValues) text += ": " + ValuesPhrase(option.values);
  if (!option.defaultValue.empty()) text += " (default " + option.defaultValue + ")";
  return text;
}

// An empty list gives an empty string, and no separator is left at either end.
std::string Words(const std::vector<std::string>& words, const std::string& between = " ") {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// The words a shell offers for an option: its short and long form.
std::vector<std::string> OptionWords(const Option& option) {
  std::vector<std::string> words;
  if (option.shortName != 0) words.push_back(std::string("-") + option.shortName);
  words.push_back("--" + option.longName);
  return words;
}

// The completion of one command: the values after each of its options, then its options.
std::string CompletionCase(const Command& command) {
  std::vector<std::string> names = command.aliases;
  // The name and its aliases share one branch, as in "name | alias)", so a command typed by an
  // alias completes like the command itself.
  names.insert(names.begin(), command.name);
  std::string text = "        " + Words(names, " | ") + ")\n";
  std::string values;
  std::vector<std::string> all;
  for (const Option& option : command.options) {
    const std::vector<std::string> words = OptionWords(option);
    all.insert(all.end(), words.begin(), words.end());
    // A plain switch is offered among the options but gets no branch under $prev, since the word
    // after it is not its value.
    if (!option.TakesValue()) continue;
    std::string pattern;
    for (const std::string& word : words) pattern += (pattern.empty() ? "" : " | ") + word;
    // For a value of the user's own, returning at once offers nothing; without it the script would
    // go on and complete an operand in the value's place.
    std::string action = "return";
    // Listed values win over hostName, and are offered even when other values are accepted too.
    if (!option.values.empty()) {
      action = "COMPREPLY=($(compgen -W '" + Words(option.values) + "' -- \"$cur\")); return";
    } else if (option.hostName == HostName::File) {
      action = "_filedir; return";
    } else if (option.hostName == HostName::Folder) {
      action = "_filedir -d; return";
    }
    values += "                " + pattern + ") " + action + " ;;\n";
  }
  // This part comes before the options and valued lines, so a word that is an option's value is
  // completed and the function left before operands are considered.
  if (!values.empty()) text += "            case $prev in\n" + values + "            esac\n";
  text += "            options='" + Words(all) + "'\n";
  // The options whose value is the next word, so that the image is not taken for one.
  std::vector<std::string> valued;
  for (const Option& option : command.options) {
    if (!option.TakesValue()) continue;
    const std::vector<std::string> words = OptionWords(option);
    valued.insert(valued.end(), words.begin(), words.end());
  }
  // The blanks inside both quotes matter: the script looks for the word with a space on each side,
  // so the first and last entries match too and -t is not found inside --to.
  text += "            valued=' " + Words(valued) + " '\n";
  // The operands after the image by position ("2", or "1+" for every one from the first on when it
  // repeats): those that name files on the volume are offered its names, and a word of the user's
  // own (a block number, a new name) is offered nothing.
  std::string places, words;
  // Starts at 1 because operand 0 is the image, which is left to the script's final file
  // completion. The index equals the number of operands typed before the cursor, which the script
  // holds in $at. A repeating second operand is thus written "1+".
  for (std::size_t i = 1; i < command.operands.size(); ++i) {
    const bool repeats = command.operands[i].arity == Arity::OneOrMore || command.operands[i].arity == Arity::Any;
    const std::string place = " " + std::to_string(i) + (repeats ? "+" : "");
    if (command.operands[i].kind == OperandKind::VolumeFile) places += place;
    if (command.operands[i].kind == OperandKind::Word) words += place;
  }
  // substr(1) drops the blank that each place begins with: " 1 2+" becomes "1 2+". When there are
  // no places the line is left out, and the script's own empty value stands.
  if (!places.empty()) text += "            names_at='" + places.substr(1) + "'\n";
  if (!words.empty()) text += "            words_at='" + words.substr(1) + "'\n";
  return text + "            ;;\n";
}

}  // namespace

// One line of any length without a newline, unlike the wrapped usage line of CommandHelp.
std::string Synopsis(const Command& command) { return command.name + " " + Words(SynopsisPieces(command)); }

std::string CommandHelp(const Command& command) {
  const std::string lead = "Usage: trovik-cli " + command.name + " ";
  // Indenting by the lead's own length puts later lines under the first piece: column 23 for a
  // command name of four letters.
  std::string help = Wrapped(lead, SynopsisPieces(command), lead.size());
  if (!command.aliases.empty()) help += "Also called: " + Words(command.aliases, ", ") + "\n";
  // No newline is added after the description, so the table's text has to end in its own for the
  // options to start on a fresh line.
  help += command.description;
  std::size_t width = 0;
  // A first pass finds the widest option, so the subtraction in the second pass cannot go below
  // zero. With a width of 20, names of 12 characters get 11 blanks and the description starts at
  // column 23, where its wrapped lines start too.
  for (const Option& option : command.options) width = std::max(width, OptionNames(option).size());
  for (const Option& option : command.options) {
    const std::string names = OptionNames(option);
    help +=
        Wrapped(names + std::string(width - names.size() + 3, ' '), SplitWords(OptionDescription(option)), width + 3);
  }
  return help;
}

std::string ProgramHelp() {
  std::string help =
      "Usage: trovik-cli COMMAND [ARGUMENTS]\n"
      "Reads, converts and changes Apple Pascal (UCSD p-System) disk images.\n"
      "\n";
  constexpr std::size_t NameColumn = 10;
  for (const Command& command : Commands()) {
    std::string lead = "  " + command.name + " ";
    // min keeps the unsigned subtraction from wrapping round for long names. A name of four
    // letters makes a lead of 7 and gets 3 blanks; a lead already past the column gets none and
    // its pieces simply start further right.
    lead += std::string(NameColumn - std::min(lead.size(), NameColumn), ' ');
    help += Wrapped(lead, SynopsisPieces(command), NameColumn + 2);
    help += std::string(NameColumn, ' ') + command.summary + "\n";
    if (!command.aliases.empty()) help += std::string(NameColumn, ' ') + "also: " + Words(command.aliases, ", ") + "\n";
  }
  // This closing text is fixed, not drawn from the table, so a change to the exit codes or to the
  // handling of "-" must be made here as well.
  return help +
         "\n"
         "'trovik-cli COMMAND --help' or 'trovik-cli help COMMAND' describes a command; -V, --version\n"
         "prints the version. A FILE or IMAGE named - is standard input or output (./- is a file named -).\n"
         "Exit status: 0 done; 1 usage or I/O error; 2 not a p-System volume (order ambiguous, no\n"
         "p-System directory, not a disk image, a volume entry that cannot be read); 3 the directory has\n"
         "problems, and all that could be read was given; 4 refused (output exists,\n"
         "output is the input, already in the target order, the name is taken, the image is read-only\n"
         "or fails the check). With several images or files the highest applies.\n";
}

std::string BashCompletion() {
  std::vector<std::string> names;
  std::string cases;
  for (const Command& command : Commands()) {
    names.push_back(command.name);  // the aliases are understood, not offered
    cases += CompletionCase(command);
  }
  // After the case statement the script counts operands by skipping options, and the next word too
  // when the option is in $valued. After "-o out disk.img" only disk.img counts, so $at is 1 and
  // matches a place "1" or "1+". Names on the volume come from running the program itself with
  // --volume-names; a leading ~ is replaced by hand because the quoted word is not expanded by the
  // shell, and error output is dropped to keep it off the prompt. Positions in neither list fall
  // through to file names.
  return "# bash completion for trovik-cli: its commands, each command's options and their values.\n"
         "# Written by `trovik-cli --bash-completion` from the program's command table.\n"
         "\n"
         "_trovik_cli()\n"
         "{\n"
         "    local cur prev words cword split\n"
         "    # -s: --opt=value is completed as --opt value.\n"
         "    _init_completion -s || return\n"
         "\n"
         "    local commands=\"" +
         Words(names) +
         "\"\n"
         "\n"
         "    local command=\"\" i\n"
         "    for ((i = 1; i < cword; i++)); do\n"
         "        if [[ ${words[i]} != -* ]]; then\n"
         "            command=${words[i]}\n"
         "            break\n"
         "        fi\n"
         "    done\n"
         "\n"
         "    if [[ -z $command ]]; then\n"
         "        if [[ $cur == -* ]]; then\n"
         "            COMPREPLY=($(compgen -W '--help --version -V' -- \"$cur\"))\n"
         "        else\n"
         "            COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
         "        fi\n"
         "        return\n"
         "    fi\n"
         "\n"
         "    local options valued names_at=\"\" words_at=\"\"\n"
         "    case $command in\n" +
         cases +
         "        *) return ;;\n"
         "    esac\n"
         "\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$options --help\" -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    # Which operand is being completed: the words after the command, less options and their values.\n"
         "    local operands=() j\n"
         "    for ((j = i + 1; j < cword; j++)); do\n"
         "        if [[ ${words[j]} == -* ]]; then\n"
         "            [[ $valued == *\" ${words[j]} \"* ]] && ((j++))\n"
         "        else\n"
         "            operands+=(\"${words[j]}\")\n"
         "        fi\n"
         "    done\n"
         "    local at=${#operands[@]} place\n"
         "    for place in $names_at; do\n"
         "        if [[ $place == \"$at\" || ($place == *+ && $at -ge ${place%+}) ]]; then\n"
         "            # The names on the volume, as the program reads them from the image.\n"
         "            local names\n"
         "            names=$(\"${words[0]}\" --volume-names \"${operands[0]/#\\~/$HOME}\" 2>/dev/null)\n"
         "            COMPREPLY=($(compgen -W \"$names\" -- \"$cur\"))\n"
         "            return\n"
         "        fi\n"
         "    done\n"
         "    for place in $words_at; do\n"
         "        [[ $place == \"$at\" || ($place == *+ && $at -ge ${place%+}) ]] && return\n"
         "    done\n"
         "    _filedir\n"
         "} &&\n"
         "    complete -F _trovik_cli trovik-cli\n";
}

}  // namespace cli
