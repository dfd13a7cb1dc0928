// trovik-cli on POSIX: the arguments as they come, standard output and error.
#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  cli::StandardOutput output(stdout);
  std::ostream out(&output);
  return cli::RunTrovikCli(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
}
