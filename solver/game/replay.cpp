#include "solver/game/replay.h"

#include "solver/game/headless_game.h"

namespace solver {

Replay replaySolution(HeadlessGame& game, const std::string& deal, const std::vector<Move>& moves) {
  Replay r;
  game.load(deal);
  if (game.state() != deal) {
    r.problem = "the game did not take the deal as it stands";
    return r;
  }
  for (const Move& m : moves) {
    r.script.push_back(game.scriptLine(m));
    if (!game.play(m)) {
      r.problem = "move " + std::to_string(r.played + 1) + " (" + describe(m) + ") was refused at " + game.state();
      r.script.pop_back();
      break;
    }
    ++r.played;
  }
  r.moves = game.moves();
  r.score = game.score();
  r.won = r.problem.empty() && game.won();
  if (r.problem.empty() && !r.won) r.problem = "every move was taken but the game is not won";
  return r;
}

}  // namespace solver
