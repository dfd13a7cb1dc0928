// trovik-cli on Windows: the wide-character entry point, so that names typed in any script
// reach the program intact; they travel inside as UTF-8. Standard input and output are binary, so
// that `cat` of a code file writes its bytes unchanged and an image piped in arrives as it is.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "cli/commands.h"
#include "cli/win32_wide.h"

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(host::Narrow(argv[i]));
  cli::StandardOutput output(stdout);
  std::ostream out(&output);
  return cli::RunTrovikCli(arguments, out, std::cerr);
}
