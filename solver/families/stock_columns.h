#pragma once

// Helpers for games whose stock deals one card onto each of a row of piles from the left (Texas' and
// Scorpion's columns, Aces Up's columns, Royal Parade's reserves): until the stock is gone the order of
// the piles matters (it says which pile gets which card); after that it does not.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "solver/family.h"
#include "solver/move.h"
#include "solver/position.h"

namespace solver {

// A transposition key that sorts the foundations always (they only hold cards home) and the columns
// once the stock is empty; `others` are hashed in their order.
inline std::uint64_t hashStockColumns(const Position& p, int stock, const std::vector<int>& foundations,
                                      const std::vector<int>& columns, const std::vector<int>& others = {}) {
  constexpr std::size_t kMost = 16;
  std::array<std::uint64_t, kMost> cols{};
  std::array<std::uint64_t, kMost> homes{};
  const std::size_t n = std::min(columns.size(), kMost);
  const std::size_t f = std::min(foundations.size(), kMost);
  for (std::size_t k = 0; k < n; ++k) cols[k] = hashPile(p.pile(columns[k]));
  for (std::size_t k = 0; k < f; ++k) homes[k] = hashPile(p.pile(foundations[k]));
  if (p.pile(stock).empty()) std::sort(cols.begin(), cols.begin() + static_cast<std::ptrdiff_t>(n));
  std::sort(homes.begin(), homes.begin() + static_cast<std::ptrdiff_t>(f));
  std::uint64_t key = mix(0x5c0u + static_cast<std::uint64_t>(p.redealsLeft + 2), hashPile(p.pile(stock)));
  for (int c : p.counters) key = mix(key, static_cast<std::uint64_t>(c));
  for (int h : others) key = mix(key, hashPile(p.pile(h)));
  for (std::size_t k = 0; k < f; ++k) key = mix(key, homes[k]);
  for (std::size_t k = 0; k < n; ++k) key = mix(key, cols[k]);
  return key;
}

// The tap on the stock's top card that deals onto `columns` columns, when the stock has cards.
inline void addStockDeal(const Position& p, int stock, int columns, MoveList& out) {
  const Pile& pile = p.pile(stock);
  if (pile.empty()) return;
  out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock),
                     static_cast<std::uint8_t>(pile.size - 1), 0,
                     static_cast<std::uint8_t>(std::min<int>(columns, pile.size))});
}

// One card from the stock's top onto each pile in order while the stock lasts, each turned face up.
// The undo record keeps how many went and which of them had lain face up (one bit per pile in
// `saved[0]`, so up to sixteen piles).
inline Undo dealOneEach(Position& p, int stock, const std::vector<int>& piles) {
  Undo u;
  Pile& from = p.pile(stock);
  unsigned faceUp = 0;
  int dealt = 0;
  for (int pile : piles) {
    if (from.empty() || dealt >= 16) break;
    const CardByte card = from.pop();
    if (isFaceUp(card)) faceUp |= 1u << dealt;
    p.pile(pile).push(static_cast<CardByte>(card | kFaceUp));
    ++dealt;
  }
  u.cards = static_cast<std::uint8_t>(dealt);
  u.saved[0] = static_cast<std::int16_t>(faceUp);
  return u;
}

inline void undealOneEach(Position& p, int stock, const std::vector<int>& piles, const Undo& u) {
  Pile& to = p.pile(stock);
  const auto faceUp = static_cast<std::uint16_t>(u.saved[0]);
  for (int k = u.cards - 1; k >= 0; --k) {
    CardByte card = p.pile(piles[static_cast<std::size_t>(k)]).pop();
    if (!(faceUp & (1u << k))) card &= static_cast<CardByte>(~kFaceUp);
    to.push(card);
  }
}

}  // namespace solver
