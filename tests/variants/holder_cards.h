#pragma once

// Finding the cards of a test position: the card at a place in a holder, and the cards of a whole pack
// that a position leaves out, so that positions can be written with only the cards that matter.

#include <set>
#include <vector>

#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"

// The card at `index` of a holder, bottom first (negative counts from the top); null when there is none.
inline Bit* cardAt(BitHolder* holder, int index) {
  std::vector<Bit*> cards;
  if (auto* stack = dynamic_cast<Stack*>(holder)) {
    for (Bit* bit : stack->cards()) cards.push_back(bit);
  } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
    for (Card* card : deck->cards()) cards.push_back(card);
  }
  const int n = static_cast<int>(cards.size());
  if (index < 0) index += n;
  return index >= 0 && index < n ? cards[static_cast<std::size_t>(index)] : nullptr;
}

// Fills `holder` with ace to `lastRank` of the suit, ace at the bottom, face up: a foundation in progress.
inline void foundationUpTo(StateBuilder& position, int holder, int suit, int lastRank) {
  for (int rank = 1; rank <= lastRank; ++rank) position.card(holder, cardOf(suit, rank), true);
}
