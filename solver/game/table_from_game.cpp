/*
 * Builds the solver's holder table by walking the holder registry of a dealt game. Entry i
 * describes holder number i, the same number that moves and state records use, and `copies` counts
 * the dealt cards by serial.
 */
#include "solver/game/table_from_game.h"

#include "game/card_game.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/multi_deck.h"
#include "pieces/stack.h"

namespace solver {

Table describeTable(int game, CardGame&) {
  Table table;
  table.game = game;
  const int n = BitHolder::getNumberBits();
  table.holders.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    HolderInfo& info = table.holders[static_cast<std::size_t>(i)];
    info.role = holder->getTag();
    std::vector<Card*> cards;
    if (auto* stack = dynamic_cast<Stack*>(holder)) {
      info.kind = HolderKind::kFan;
      for (Bit* bit : stack->cards())
        if (auto* card = dynamic_cast<Card*>(bit)) cards.push_back(card);
    } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
      // MultiDeck is tested inside the Deck branch, so its cards are collected like a pile's and
      // only the kind differs.
      info.kind = dynamic_cast<MultiDeck*>(holder) ? HolderKind::kWaste : HolderKind::kPile;
      for (Card* card : deck->cards()) cards.push_back(card);
    }
    // An excluded holder keeps its entry, so later numbers do not shift, but its cards stay out of
    // the counts that readState checks against.
    if (info.role == roles::kExcluded) continue;
    for (Card* card : cards) {
      const int s = card->getSerialNumber();
      if (s >= 1 && s <= 52) ++table.copies[static_cast<std::size_t>(s)];
    }
  }
  return table;
}

}  // namespace solver
