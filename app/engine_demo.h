#pragma once

#include <string>

// The engine demo: a few hundred sprites moving, scaling, fading and skewing with eased actions, a
// label, a button and a list view. Headless it runs a fixed number of frames, writes `screenshot`
// and prints its path; in a window it runs until the window is closed. Returns the exit status.
int runEngineDemo(bool headless, const std::string& screenshot, const std::string& resourceRoot);
