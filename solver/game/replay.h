#pragma once

// Replays a solution through the real game, from a state string, and writes it as `--script` commands.

#include <string>
#include <vector>

#include "solver/move.h"

namespace solver {

class Family;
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

// Frames a script waits after a move, so the program's animations end before the next touch.
inline constexpr int kScriptSettleFrames = 40;
inline constexpr int kScriptLoadFrames = 60;

// The script lines that play `replay` on from the position in play: each move, then a wait.
std::vector<std::string> playingScript(const Replay& replay);
// The whole script for a deal: its `load`, then `playingScript`, one command a line.
std::string dealScript(const std::string& deal, const Replay& replay);

// Loads `deal` into `game` (already started with the deal's catalogue index) and plays the moves,
// ending with checkForWinner().
// With a family, the solver's own position is stepped alongside and the first move after which the
// game's table differs from it is named.
Replay replaySolution(HeadlessGame& game, const std::string& deal, const std::vector<Move>& moves,
                      const Family* family = nullptr);

}  // namespace solver
