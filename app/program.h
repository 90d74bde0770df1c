#pragma once

#include "options.h"

// Runs the game with parsed options: the window (or a headless target), the table, and the script or
// the event loop. Returns the process exit status.
int runProgram(const Options& options, const char* argv0);
