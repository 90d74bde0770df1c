#pragma once

#include <string>

#include "options.h"

// Where the generated resources are: $TARROW_RESOURCE_DIR, else beside the binary's build folder, else
// the build tree it was built in. Ends in '/'.
std::string resourceRoot();
// Runs the game with parsed options: the window (or a headless target), the table, and the script or
// the event loop. Returns the process exit status.
int runProgram(const Options& options);
