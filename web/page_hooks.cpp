// Functions the page's JavaScript calls: the test hook that runs --script commands, and the answer of
// the browser's file input to the picture picker.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "app/script_runner.h"
#include "platform/image_picker.h"

// Runs lines of the program's --script commands against the running table and returns what they
// printed (errors after a "!" line), so a test in the browser can read and drive the game.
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

// The bytes of the file the player chose (copied by the picker before this returns), or none.
extern "C" EMSCRIPTEN_KEEPALIVE void tarrow_picked_file(const unsigned char* data, int length) {
  ImagePicker::getInstance()->hostResult(length > 0 ? data : nullptr, length > 0 ? static_cast<std::size_t>(length) : 0);
}
