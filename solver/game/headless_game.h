#pragma once

// A real game built headless (no window, card animations laid out at once), driven through the calls
// the touch code makes. The solver's tool, the replayer and the tests share it. One at a time per
// process: the games keep program-wide registries.

#include <memory>
#include <string>
#include <vector>

#include "solver/move.h"
#include "solver/position.h"

class Bit;
class BitHolder;
class CardGame;
class TarrowSolitaire;

namespace solver {

class HeadlessGame {
 public:
  // Sets up the engine headless once per process (frame size in points) and the settings in `dataDir`
  // (a fresh temporary file when empty).
  static void initEngine(float width = 1280, float height = 800, const std::string& settingsFile = {});

  HeadlessGame();
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Deals a fresh game of that catalogue index (the table's own game start); false when none is built.
  bool start(int game);
  // Loads a state string as the deal (the first turn), as a winnable or challenge start does.
  void load(const std::string& state);
  std::string state() const;
  CardGame* game() const { return game_; }
  TarrowSolitaire* table() const { return table_; }
  int index() const { return index_; }
  const Table& holders() const { return holders_; }
  bool won() const;
  int moves() const;
  int score() const;

  // Touch-code actions; each returns whether the game took it (a move recorded or a tap acted on).
  bool tap(Bit* piece);
  bool tapHolder(BitHolder* holder);
  bool drag(Bit* piece, BitHolder* to);
  void undo();
  // Steps frames until nothing moves.
  void settle();

  // A solver move through the touch code's calls; false when the game refused it.
  bool play(const Move& move);
  // The card piece a move touches (null when the holder has no such card).
  Bit* cardAt(int holder, int index) const;

  // The `--script` line that makes the same move in the program, at the current position (before the
  // move is played): "dragcard S [K] H", "tapcard S [K]" or "tap X Y" on a holder.
  std::string scriptLine(const Move& move) const;

 private:
  TarrowSolitaire* table_ = nullptr;
  CardGame* game_ = nullptr;
  int index_ = -1;
  Table holders_;
};

// Every action the game accepts at its current position, each with the state string it leads to: drags
// of every liftable card onto every holder that takes it, taps on every card and every holder. Each is
// tried and undone, so the game is left as it was.
struct Accepted {
  Move move;
  std::string after;
};
std::vector<Accepted> acceptedActions(HeadlessGame& game);

}  // namespace solver
