#pragma once

// A tap on a stock that deals one card onto each of a row of piles (Aces Up's columns, Royal Parade's
// reserves), and its undo.

#include <vector>

#include "solver/move.h"
#include "solver/position.h"

namespace solver {

// One card from the stock's top onto each pile in order while the stock lasts, each turned face up.
// The undo record keeps how many went and which of them had lain face up (one flag bit per pile).
inline Undo dealOneEach(Position& p, int stock, const std::vector<int>& piles) {
  Undo u;
  Pile& from = p.pile(stock);
  int dealt = 0;
  for (int pile : piles) {
    if (from.empty()) break;
    const CardByte card = from.pop();
    if (isFaceUp(card)) u.flags |= static_cast<std::uint8_t>(1u << dealt);
    p.pile(pile).push(static_cast<CardByte>(card | kFaceUp));
    ++dealt;
  }
  u.cards = static_cast<std::uint8_t>(dealt);
  return u;
}

inline void undealOneEach(Position& p, int stock, const std::vector<int>& piles, const Undo& u) {
  Pile& to = p.pile(stock);
  for (int k = u.cards - 1; k >= 0; --k) {
    CardByte card = p.pile(piles[static_cast<std::size_t>(k)]).pop();
    if (!(u.flags & (1u << k))) card &= static_cast<CardByte>(~kFaceUp);
    to.push(card);
  }
}

}  // namespace solver
