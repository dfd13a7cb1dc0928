// Reading arguments by the options a command declares.
#include "cli/options.h"

namespace cli {

std::string ParsedArguments::Value(const std::string& name, const std::string& fallback) const {
  const auto found = values.find(name);
  return found == values.end() ? fallback : found->second;
}

std::string ParsedArguments::Value(const std::string& name) const {
  const auto found = defaults.find(name);
  return Value(name, found == defaults.end() ? "" : found->second);
}

std::string ValuesPhrase(const std::vector<std::string>& values) {
  std::string phrase;
  for (std::size_t i = 0; i < values.size(); ++i) {
    phrase += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
  }
  return phrase;
}

ParsedArguments ParseArguments(const std::vector<std::string>& arguments, const std::vector<Option>& options) {
  ParsedArguments parsed;
  for (const Option& option : options) {
    if (!option.defaultValue.empty()) parsed.defaults[option.longName] = option.defaultValue;
  }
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
    const Option* rule = nullptr;
    std::string inlineValue;
    bool hasInlineValue = false;
    if (argument[1] == '-') {
      const std::size_t equals = argument.find('=');
      const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      if (equals != std::string::npos) {
        inlineValue = argument.substr(equals + 1);
        hasInlineValue = true;
      }
      for (const Option& candidate : options) {
        if (candidate.longName == name) rule = &candidate;
      }
    } else {
      for (const Option& candidate : options) {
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
    if (!rule->TakesValue()) {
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
