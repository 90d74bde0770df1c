// tarrow-solitaire: for now the engine demo (in a window, or headless without a display).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine_demo.h"

namespace {

const char* kUsage = "usage: tarrow-solitaire [--engine-demo] [--headless] [--screenshot FILE]\n";

// <directory of the executable>/../resources, where the build puts the generated resources.
std::string resourceRoot(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string exe = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string(argv0);
  auto slash = exe.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
  return dir + "/../resources/";
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--engine-demo") {
      continue;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--screenshot") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tarrow-solitaire: --screenshot needs a file name\n%s", kUsage);
        return 2;
      }
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "tarrow-solitaire: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  return runEngineDemo(headless, screenshot, resourceRoot(argv[0]));
}
