// Command-line options: how each is declared (names, value, description, the values it takes) and
// how arguments are read by those declarations: long options (--to block, --to=block), short ones
// (-o OUT, -oOUT), flags, and "--" to end the options.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace cli {

// What names a shell completes after an option that takes a host name.
enum class HostName { None, File, Folder };

struct Option {
  std::string longName{};   // without the dashes
  char shortName = 0;       // 0 when there is none
  std::string valueName{};  // the value's placeholder in help ("OUT"); empty for a flag
  std::string description{};
  // The values the option takes; with `onlyTheseValues` any other is a usage error, otherwise
  // they are only offered (for completion).
  std::vector<std::string> values{};
  bool onlyTheseValues = false;
  std::string defaultValue{};  // what Value() gives when the option is absent
  bool required = false;
  HostName hostName = HostName::None;

  bool TakesValue() const { return !valueName.empty(); }
};

struct ParsedArguments {
  std::vector<std::string> operands{};
  std::map<std::string, std::string> values;    // by long name; the last one given wins
  std::map<std::string, std::string> defaults;  // of the options not given
  std::set<std::string> flags;                  // by long name
  std::string error{};                          // the first thing that could not be read, when not empty

  bool Has(const std::string& name) const { return flags.count(name) != 0 || values.count(name) != 0; }
  // The value given, else the option's default, else "".
  std::string Value(const std::string& name) const;
  std::string Value(const std::string& name, const std::string& fallback) const;
};

ParsedArguments ParseArguments(const std::vector<std::string>& arguments, const std::vector<Option>& options);

// "block or dos", "auto, dos or block": an option's values as a phrase.
std::string ValuesPhrase(const std::vector<std::string>& values);

}  // namespace cli
