// Systems that draw without an X server: Qt finds its display itself.
#include "platform/ui/display.h"

std::string DisplayProblem() { return {}; }
