#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math.h"

// Drives the real table frame by frame from a script, one command a line ('#' starts a comment).
// Coordinates are table points with the origin at the bottom left.
class ScriptRunner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;
  // A drag moves the finger at most this far between two frames.
  static constexpr float kDragStep = 8;

  enum class Outcome { kFinished, kQuit, kError, kInterrupted };

  ScriptRunner(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Runs every line; stops at the first bad one (with a message naming it) or at "quit".
  Outcome run(std::istream& in);
  // Runs one line; false for an unknown command or a bad argument (message written).
  bool runLine(const std::string& line, int lineNumber);
  bool quitRequested() const { return quit_; }

  // Checked between frames: a true answer stops the script (signals).
  void setInterruptCheck(std::function<bool()> check) { interrupted_ = std::move(check); }

 private:
  bool fail(int line, const std::string& message);
  void step(int frames);
  void touch(int phase, const eng::Vec2& p);
  void tap(const eng::Vec2& p);
  void drag(const eng::Vec2& from, const eng::Vec2& to);
  bool print(const std::string& key, int line);
  bool menuCommand(const std::vector<std::string>& words, int line);
  bool printMenus(const std::string& key);
  void printCards();

  std::ostream& out_;
  std::ostream& err_;
  bool quit_ = false;
  std::function<bool()> interrupted_;
};
