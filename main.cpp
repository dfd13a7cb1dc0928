// Trovik's start routine: the application object, the main window, the event loop. A file named on
// the command line (as the menu entry passes the file it opens) starts in the source field.
#include <cstdio>
#include <cstring>

#include "platform/ui/application.h"
#include "platform/ui/display.h"
#include "window/UTrovik1.h"

int main(int argc, char** argv) {
  // Answered on standard output before any window or display is needed.
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::printf("trovik %s\nCopyright (c) 2026 the Trovik authors; MIT License (see LICENSE).\n", TROVIK_VERSION);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Usage: trovik [IMAGE]\n"
        "Converts a DOS-order Apple Pascal disk image (.dsk) into a block-order p-System volume (.vol)\n"
        "in a window; IMAGE starts in the source field.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -V, --version  show the version and licence and exit\n"
        "\n"
        "trovik-cli does the same and more from the command line (trovik-cli --help).\n");
    return 0;
  }
  // Qt aborts without a display; say so plainly instead (elsewhere there is nothing to check).
  if (const std::string problem = DisplayProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  TApplication application(argc, argv);  // takes Qt's own options out of argv
  application.Initialize();
  application.CreateForm(Form1);
  if (application.ParamCount() >= 1) Form1->SetSourceFile(application.ParamStr(1));
  return application.Run();
}
