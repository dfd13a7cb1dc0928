// The program's entry into its commands: the command named first is found in the table and run;
// --help, --version and the completion script are answered here; standard output's failures are
// told once at the end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "cli/command_help.h"
#include "cli/command_table.h"
#include "cli/commands/command_list.h"
#include "cli/output_text.h"

#ifndef TROVIK_VERSION
#define TROVIK_VERSION "0.1.0"
#endif

namespace cli {

namespace {

int Dispatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
             host::ReplaceSteps& steps) {
  if (arguments.empty()) {
    err << ProgramHelp();
    return UsageOrIoError;
  }
  const std::string& name = arguments[0];
  // "help CMD" is "CMD --help".
  if (name == "help" && arguments.size() == 2) return Dispatch({arguments[1], "--help"}, out, err, steps);
  if (name == "--help" || name == "-h" || name == "help") {
    out << ProgramHelp();
    return Done;
  }
  if (name == "--version" || name == "-V") {
    out << "trovik-cli " << TROVIK_VERSION << "\nCopyright (c) 2026 the Trovik authors; MIT License (see LICENSE).\n";
    return Done;
  }
  // Not for users: the build writes the installed completion script with it.
  if (name == "--bash-completion") {
    out << BashCompletion();
    return Done;
  }
  // Not for users either: the completion asks it for the names on a volume.
  if (name == "--volume-names" && arguments.size() == 2) return ListVolumeNames(arguments[1], out);
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    const std::string nearest = NearestCommandName(name);
    err << "trovik-cli: unknown command '" << Printable(name) << "'"
        << (nearest.empty() ? "" : "; did you mean '" + nearest + "'?") << " (see trovik-cli --help)\n";
    return UsageOrIoError;
  }
  // Nothing is expected to throw; should anything (memory, a stream) fail, it still ends in one line.
  try {
    return RunCommand(*command, std::vector<std::string>(arguments.begin() + 1, arguments.end()), out, err, steps);
  } catch (const std::bad_alloc&) {
    err << "trovik-cli " << command->name << ": not enough memory\n";
    return UsageOrIoError;
  } catch (const std::exception& failure) {
    err << "trovik-cli " << command->name << ": " << failure.what() << "\n";
    return UsageOrIoError;
  }
}

// The command a run's arguments name ("help CMD" names CMD), or null.
const Command* CommandOf(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return nullptr;
  if (arguments[0] == "help" && arguments.size() == 2) return FindCommand(arguments[1]);
  return FindCommand(arguments[0]);
}

}  // namespace

int RunTrovikCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunTrovikCli(arguments, out, err, host::InstalledSteps());
}

int RunTrovikCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 host::ReplaceSteps& steps) {
  int code = Dispatch(arguments, out, err, steps);
  // Whatever a command wrote must have reached standard output: a full disk or a closed pipe is
  // an error of its own, told once, after the command's own diagnostics.
  out.flush();
  if (!out) {
    const auto* standard = dynamic_cast<const StandardOutput*>(out.rdbuf());
    const std::string reason = standard != nullptr && !standard->Failure().empty() ? ": " + standard->Failure() : "";
    // The line names the command, as every diagnostic of a command does; the code is the
    // command's for trouble, which for diff is 2, since its 1 says the volumes differ.
    const Command* command = CommandOf(arguments);
    err << "trovik-cli" << (command != nullptr ? " " + command->name : "") << ": cannot write to standard output"
        << reason << "\n";
    code = std::max(code, command != nullptr ? command->usageExit : static_cast<int>(UsageOrIoError));
  }
  return code;
}

StandardOutput::StandardOutput(std::FILE* file) : file_(file) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

StandardOutput::~StandardOutput() { sync(); }

bool StandardOutput::Drain() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (!failure_.empty()) return false;
  errno = 0;
  if (pending > 0 && std::fwrite(buffer_.data(), 1, pending, file_) != pending) return Fail();
  return true;
}

bool StandardOutput::Fail() {
  const int code = errno;
  failure_ = code != 0 ? std::strerror(code) : "write failed";
  return false;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int StandardOutput::sync() {
  if (!Drain()) return -1;
  errno = 0;
  if (std::fflush(file_) != 0) {
    Fail();
    return -1;
  }
  return 0;
}

}  // namespace cli
