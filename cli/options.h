// Command-line arguments: long options (--to block, --to=block), short ones (-o OUT), flags,
// and "--" to end the options.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace cli {

struct OptionRule {
  std::string longName;  // without the dashes
  char shortName = 0;    // 0 when there is none
  bool takesValue = false;
};

struct ParsedArguments {
  std::vector<std::string> operands;
  std::map<std::string, std::string> values;  // by long name; the last one given wins
  std::set<std::string> flags;                // by long name
  std::string error;                          // the first thing that could not be read, when not empty

  bool Has(const std::string& name) const { return flags.count(name) != 0 || values.count(name) != 0; }
  std::string Value(const std::string& name, const std::string& fallback) const;
};

ParsedArguments ParseArguments(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules);

}  // namespace cli
