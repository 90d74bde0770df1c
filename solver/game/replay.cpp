/*
 * Replays a solver's move list in the running game and turns the outcome into script text.
 * replaySolution loads the deal, then takes each move through scriptLine and play, in that order,
 * while an optional Position is stepped beside the game and compared as a state string. The Replay
 * it fills is what playingScript and dealScript later print.
 */
#include "solver/game/replay.h"

#include "solver/family.h"
#include "solver/game/headless_game.h"

namespace solver {

Replay replaySolution(HeadlessGame& game, const std::string& deal, const std::vector<Move>& moves,
                      const Family* family) {
  Replay r;
  game.load(deal);
  if (game.state() != deal) {
    r.problem = "the game did not take the deal as it stands";
    return r;
  }
  Position p;
  std::string error;
  // A deal that the family cannot read or prepare only switches the comparison off; the moves are
  // still played.
  const bool stepping = family && readState(deal, game.holders(), p, error) && family->prepare(p, error);
  for (const Move& m : moves) {
    // The line must be built before the move is played, because it looks the card up at the place
    // it is about to leave.
    r.script.push_back(game.scriptLine(m));
    if (!game.play(m)) {
      r.problem =
          "move " + std::to_string(r.played + 1) + " (" + describe(m) + ") was refused at " + game.state();
      // Dropping the refused move's line keeps `script` at exactly `played` entries.
      r.script.pop_back();
      break;
    }
    ++r.played;
    if (stepping) {
      family->apply(p, m);
      // Only the first difference is kept, since later ones usually follow from it; the replay
      // still goes on, so the counters cover the moves after it.
      if (r.problem.empty() && writeState(game.holders(), p) != game.state())
        r.problem = "after move " + std::to_string(r.played) + " (" + describe(m) + ") the game has " +
                    game.state() + " where the solver has " + writeState(game.holders(), p);
    }
  }
  r.moves = game.moves();
  r.score = game.score();
  r.won = r.problem.empty() && game.won();
  if (!r.problem.empty()) r.won = false;
  if (r.problem.empty() && !r.won) r.problem = "every move was taken but the game is not won";
  return r;
}

std::vector<std::string> playingScript(const Replay& replay) {
  std::vector<std::string> lines;
  for (const std::string& move : replay.script) {
    lines.push_back(move);
    lines.push_back("frames " + std::to_string(kScriptSettleFrames));
  }
  return lines;
}

std::string dealScript(const std::string& deal, const Replay& replay) {
  std::string text = "load " + deal + "\nframes " + std::to_string(kScriptLoadFrames);
  for (const std::string& line : playingScript(replay)) text += "\n" + line;
  return text;
}

}  // namespace solver
