#pragma once

// The per-family move generator. A family file in solver/families/ writes one class per rule set and
// registers the catalogue indexes it serves:
//
//   const bool kRegistered = solver::registerFamily({kKlondike3Card, kKlondike1Card}, "klondike",
//       [](const solver::Table& t, std::string& error) -> std::unique_ptr<solver::Family> { ... });
//
// The generator follows what our game code accepts, move for move: `legalMoves` is exactly the set of
// drags and taps the game takes at that position (the agreement test checks this against the game).
// The search may skip some of them, but only through `prune`, which must be sound.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "solver/move.h"
#include "solver/position.h"

namespace solver {

enum class SearchStyle : std::uint8_t {
  // Depth-first with a transposition table: decides won or proven lost.
  kDepthFirst,
  // Best-first on `score`: finds wins in huge spaces; exhausting it still proves loss.
  kBestFirst,
  // Beam search on `score`, layer by layer, widened when a beam runs dry: for spaces too large even for
  // best-first. It proves loss only when no layer was ever cut to the beam's width.
  kBeam,
  // Best-first for a few nodes (most deals are decided by then), then a beam for the rest.
  kBestFirstThenBeam,
};

class Family {
 public:
  virtual ~Family() = default;

  // Fills in the counters a position needs beyond its cards (base rank...), after readState. False when
  // the position cannot be one of this game's (a reason in `error`).
  virtual bool prepare(Position& position, std::string& error) const { return true; }

  // Every drag and tap the game accepts at this position that changes the table.
  virtual void legalMoves(const Position& position, MoveList& out) const = 0;
  virtual Undo apply(Position& position, const Move& move) const = 0;
  virtual void undo(Position& position, const Move& move, const Undo& undo) const = 0;
  virtual bool won(const Position& position) const = 0;

  // The moves the search tries: `legalMoves` unless the family joins several into one (see
  // Move::prelude), in which case `expand` turns each back into the game's moves.
  virtual void searchMoves(const Position& position, MoveList& out) const { legalMoves(position, out); }
  virtual void expand(const Position& before, const Move& move, std::vector<Move>& out) const {
    out.push_back(move);
  }

  // The key of the transposition table. The default hashes every holder in number order, with the
  // holders of each group of `interchangeable` sorted first, plus the counters.
  virtual std::uint64_t hash(const Position& position) const;
  // Groups of holders whose order the rules never look at (Freecell's columns, its cells).
  virtual std::vector<std::vector<int>> interchangeable() const { return {}; }
  // `interchangeable()`, asked once and kept: the hash runs at every node.
  const std::vector<std::vector<int>>& groups() const;

  // A move that is provably never worse than any other at this position (a safe move home): made
  // without branching. False when there is none.
  virtual bool forcedMove(const Position& position, Move& out) const { return false; }
  // True when the search may skip this move (for example one that takes back `previous`); must be sound.
  virtual bool prune(const Position& position, const Move& move, const Move* previous) const { return false; }
  // Moves with a higher priority are tried first.
  virtual int priority(const Position& position, const Move& move) const { return 0; }
  // A guide for best-first search: higher is closer to a win.
  virtual int score(const Position& position) const { return 0; }
  virtual SearchStyle style() const { return SearchStyle::kDepthFirst; }
  // How many positions a beam keeps per layer at first (it widens fourfold each time it runs dry).
  virtual std::size_t beamWidth() const { return 128; }
  // True when any arrangement of the deal's cards over the places the deal fills is a deal the game
  // could make (the deal does not look at the cards, as when aces are taken out or a base card chosen):
  // the tool then makes seeded deals by shuffling the cards of one real deal over its places.
  virtual bool permutableDeal() const { return true; }
  // True when the result of this move depends on chance the solver does not model (a re-deal that
  // shuffles): the agreement test then checks only that both sides offer the move.
  virtual bool resultIsChance(const Move& move) const { return false; }
  // False when an exhausted search does not prove a loss (the family leaves out moves whose result is
  // chance): the search then answers "gave up" instead of "lost".
  virtual bool lossIsProof() const { return true; }
  // A short note on how the family treats chance inside play (a re-deal's shuffle, a computer player),
  // empty when there is none.
  virtual std::string chanceNote() const { return {}; }

 private:
  mutable std::once_flag groupsOnce_;
  mutable std::vector<std::vector<int>> groups_;
};

using FamilyFactory = std::unique_ptr<Family> (*)(const Table& table, std::string& error);

// Returns false when an index is out of range or already taken.
bool registerFamily(std::initializer_list<int> games, const char* name, FamilyFactory factory);
// A generator for the table's game, or null with a reason (no family for the game, holders that do not
// fit what the family expects).
std::unique_ptr<Family> makeFamily(const Table& table, std::string& error);
bool hasFamily(int game);
const char* familyName(int game);

// Helpers shared by the families.
std::uint64_t mix(std::uint64_t h, std::uint64_t v);
std::uint64_t hashPile(const Pile& pile);

}  // namespace solver
