#pragma once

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
