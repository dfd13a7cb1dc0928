// Trovik's start routine: the application object, the main window, the event loop.
#include <cstdio>

#include "platform/ui/application.h"
#include "platform/ui/display.h"
#include "window/UTrovik1.h"

int main(int argc, char** argv) {
  // Qt aborts without a display; say so plainly instead.
  if (const std::string problem = DisplayProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(Form1);
  return application.Run();
}
