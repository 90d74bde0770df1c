#pragma once

#include <string>

class BrixGame;

// One recorded turn: the position after it, for undo and the saved game.
struct Turn {
  BrixGame* game = nullptr;
  std::string state;
  int turnNumber = 0;
  int score = 0;
  int gameId = 0;

  // The start of a game: its initial state string, turn 0 and its current score.
  static Turn* initStartOfGame(BrixGame* game);
};
