#pragma once

// Writes game state strings for test positions: a header with the redeals left, then one record per
// card, in the order the cards are added (bottom card of a holder first).

#include <cstdio>
#include <initializer_list>
#include <string>

#include "pieces/deck.h"
#include "pieces/stack.h"
#include "tests/variants/variant_fixture.h"

class StateBuilder {
 public:
  // Redeals left as the game counts them; -1 is written as 9 (unlimited).
  explicit StateBuilder(int redealsLeft) : text_("-" + std::to_string(redealsLeft < 0 ? 9 : redealsLeft)) {}

  StateBuilder& card(int holder, int serial, bool faceUp) {
    char record[32];
    std::snprintf(record, sizeof record, "-%02d-%03d-%d", holder, serial, faceUp ? 1 : 0);
    text_ += record;
    return *this;
  }
  // Several cards into one holder, bottom first, all the same way up.
  StateBuilder& cards(int holder, std::initializer_list<int> serials, bool faceUp) {
    for (int s : serials) card(holder, s, faceUp);
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// A variant fixture that loads test positions as the game's first turn, so that undo comes back to them.
class PositionFixture : public VariantFixture {
 protected:
  void loadPosition(const std::string& text) {
    setState(text);
    cardGame()->setFirstTurnState(state());
  }
};

// The name of the empty-place image a deck or stack shows (the frame name it was set from), or empty.
inline std::string contentsImageOf(BitHolder* holder) {
  eng::Node* contents = nullptr;
  if (auto* deck = dynamic_cast<Deck*>(holder)) contents = deck->getContentsSprite();
  if (auto* stack = dynamic_cast<Stack*>(holder)) contents = stack->getContentsSprite();
  return contents ? contents->getName() : std::string();
}

// Serial number of a card from its suit (0-3) and rank (1 ace to 13 king).
constexpr int cardOf(int suit, int rank) {
  return suit * 13 + rank;
}
