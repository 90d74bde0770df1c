// tarrow-solitaire: the table in a window (or headless), driven by the player or by a script; and the
// engine demo.
#include <cstdio>

#include "engine_demo.h"
#include "options.h"
#include "program.h"

int main(int argc, char** argv) {
  const ParseResult parsed = parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tarrow-solitaire: %s\n%s", parsed.error.c_str(), usageText());
    return 2;
  }
  const Options& options = parsed.options;
#ifndef __EMSCRIPTEN__
  if (options.engineDemo) return runEngineDemo(options.headless, options.demoScreenshot, resourceRoot());
#endif
  return runProgram(options);
}
