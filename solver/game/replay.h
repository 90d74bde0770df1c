#pragma once

// Replays a solution through the real game, from a state string, and writes it as `--script` commands.

#include <string>
#include <vector>

#include "solver/move.h"

namespace solver {

class HeadlessGame;

struct Replay {
  bool won = false;
  // Moves the game took before it refused one (all of them when it took every move).
  int played = 0;
  // What went wrong, empty when the game was won.
  std::string problem;
  // The program's move counter and score after the last move.
  int moves = 0;
  int score = 0;
  // One script command per move, in order.
  std::vector<std::string> script;
};

// Loads `deal` into `game` (already started with the deal's catalogue index) and plays the moves,
// ending with checkForWinner().
Replay replaySolution(HeadlessGame& game, const std::string& deal, const std::vector<Move>& moves);

}  // namespace solver
