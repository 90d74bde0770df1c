// The page's test hook: runs lines of the program's --script commands against the running table and
// returns what they printed (errors after a "!" line), so a test in the browser can read the game.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "app/script_runner.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* tarrow_script(const char* text) {
  static std::string result;
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in(text ? text : "");
  ScriptRunner runner(out, err);
  runner.run(in);
  result = out.str();
  if (!err.str().empty()) result += "!\n" + err.str();
  return result.c_str();
}
