#pragma once

#include <functional>
#include <optional>
#include <string>

// The command line of tarrow-solitaire.
struct Options {
  std::string dataDir;
  float width = 1280;
  float height = 800;
  bool sizeGiven = false;
  bool headless = false;
  int game = -1;
  std::string server;
  std::string script;
  bool version = false;
  bool help = false;
  bool engineDemo = false;
  // Kept for the engine demo, which reads its own options.
  std::string demoScreenshot;
};

struct ParseResult {
  Options options;
  // Empty when the command line is good; otherwise a one-line message.
  std::string error;
};

ParseResult parseOptions(int argc, const char* const* argv);
// "WxH" with two positive whole numbers up to 16384.
std::optional<std::pair<int, int>> parseSize(const std::string& text);
// A whole number in [lo, hi], the whole text.
std::optional<int> parseInt(const std::string& text, int lo, int hi);
const char* usageText();

// Where the settings, the saved game and the player's pictures live: --data-dir, else
// $TARROW_DATA_DIR, else $XDG_DATA_HOME/tarrow-solitaire (an absolute XDG_DATA_HOME only), else
// $HOME/.local/share/tarrow-solitaire. Without HOME the home directory of the user database is used
// and `note` says so; with neither, `error` is set. `getEnv` answers nullptr for an unset variable.
struct DataDirChoice {
  std::string path;
  // Where the path came from, for messages ("--data-dir", "TARROW_DATA_DIR", ...).
  std::string source;
  std::string note;
  std::string error;
};
DataDirChoice chooseDataDir(const std::string& option, const std::function<const char*(const char*)>& getEnv);
// Makes sure the chosen path is a directory, creating it when missing; "" when it is, else a message.
std::string prepareDataDir(const DataDirChoice& choice);
