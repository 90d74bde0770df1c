#pragma once

// Klondike holder numbers and a fixture for hand-made positions.

#include "tests/variants/state_builder.h"
#include "variants/klondike.h"

namespace klondike {
inline constexpr int kStock = 0;
inline constexpr int kWaste = 1;
inline constexpr int kFoundation = 2;
inline constexpr int kColumn = 6;
}  // namespace klondike

class KlondikePositionTest : public PositionFixture {
 public:
  KlondikeGame* klondike(int index = kKlondike1Card) {
    startGame(index);
    return game<KlondikeGame>();
  }
  // The move-search verdict of a position, dealt into a fresh game: a state string names every card on
  // the table, so the cards a partial position leaves out are gone for the rest of that game.
  int verdictOf(const std::string& position, eng::RefVector<Bit>* hints = nullptr,
                int index = kKlondike1Card) {
    startGame(index);
    loadPosition(position);
    int v = -1;
    eng::RefVector<Bit> found = cardGame()->isThereAMove(&v);
    if (hints) *hints = found;
    EXPECT_EQ(cardGame()->getLastSearchResult(), v);
    return v;
  }
};
