#pragma once

// Moves in the terms of the real game, so that every move the solver makes can be replayed through the
// touch code's calls: which card of which holder is touched, and where it is dropped.

#include <cstdint>
#include <string>
#include <vector>

namespace solver {

enum class Action : std::uint8_t {
  // Card `index` of holder `from` (and everything above it, `count` cards in all) dropped on holder `to`.
  kDrag,
  // A tap on card `index` of holder `from` (a stock's top card deals; other families send a tapped card
  // somewhere or remove it). `to` and `count` say where it goes, when the family knows.
  kTapCard,
  // A tap on holder `from` outside its cards (an empty stock redeals, an empty gap deals...).
  kTapHolder,
};

struct Move {
  Action action = Action::kDrag;
  std::uint8_t from = 0;
  std::uint8_t index = 0;
  std::uint8_t to = 0;
  std::uint8_t count = 1;
  // Stock actions made first (a tap on the stock's top card, or on the empty stock to turn the waste
  // over): a search may join the turns of a stock to the play of the waste card they reach into one
  // move. `Family::expand` splits it into moves the game makes one by one.
  std::uint8_t prelude = 0;

  bool operator==(const Move& o) const = default;
};

using MoveList = std::vector<Move>;

// What a family needs to take a move back. Families use the fields as they like.
struct Undo {
  std::uint8_t flags = 0;
  std::uint8_t cards = 0;
  std::int16_t saved[4] = {0, 0, 0, 0};
};

// "drag 3:5>8", "tapcard 0:23", "tapholder 0": a short text form for logs and the tool's output.
std::string describe(const Move& move);
// Reads the text form back; false when it is not one.
bool parseMove(const std::string& text, Move& out);

}  // namespace solver
