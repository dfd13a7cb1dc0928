// Reading options by a table of what each command accepts.
#include "cli/options.h"

namespace cli {

std::string ParsedArguments::Value(const std::string& name, const std::string& fallback) const {
  const auto found = values.find(name);
  return found == values.end() ? fallback : found->second;
}

ParsedArguments ParseArguments(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules) {
  ParsedArguments parsed;
  auto fail = [&](std::string why) {
    if (parsed.error.empty()) parsed.error = std::move(why);
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionRule* rule = nullptr;
    std::string inlineValue;
    bool hasInlineValue = false;
    if (argument[1] == '-') {
      const std::size_t equals = argument.find('=');
      const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      if (equals != std::string::npos) {
        inlineValue = argument.substr(equals + 1);
        hasInlineValue = true;
      }
      for (const OptionRule& candidate : rules) {
        if (candidate.longName == name) rule = &candidate;
      }
    } else {
      for (const OptionRule& candidate : rules) {
        if (candidate.shortName == argument[1]) rule = &candidate;
      }
      if (rule != nullptr && argument.size() > 2) {
        inlineValue = argument.substr(2);
        hasInlineValue = true;
      }
    }
    if (rule == nullptr) {
      fail("unknown option '" + argument + "'");
      continue;
    }
    if (!rule->takesValue) {
      if (hasInlineValue) fail("option '" + argument + "' takes no value");
      parsed.flags.insert(rule->longName);
      continue;
    }
    if (!hasInlineValue && i + 1 >= arguments.size()) {
      fail("option '" + argument + "' needs a value");
      continue;
    }
    const std::string& value = hasInlineValue ? inlineValue : arguments[++i];
    // An empty value names nothing; taken as given, it would fall back to a default unseen.
    if (value.empty()) fail("option '" + argument + "' has an empty value");
    parsed.values[rule->longName] = value;
  }
  return parsed;
}

}  // namespace cli
