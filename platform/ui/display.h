// Whether the program can reach a display before Qt is started: Qt ends the process with an abort
// when its platform plugin finds no display, which tells the user nothing useful.
#pragma once

#include <string>

// Empty when the display Qt will use can be reached (or is not ours to check); otherwise one
// plain sentence saying what is missing.
std::string DisplayProblem();
