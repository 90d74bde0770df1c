#pragma once

// A Klondike holder table written by hand (stock, waste, four foundations, seven columns), for tests
// that run without the game.

#include <cstdio>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/position.h"

namespace solvertest {

inline solver::Table klondikeTable(int game = kKlondike1Card) {
  solver::Table t;
  t.game = game;
  t.holders.push_back({solver::roles::kStock, solver::HolderKind::kPile});
  t.holders.push_back({solver::roles::kKlondikeWaste, solver::HolderKind::kWaste});
  for (int i = 0; i < 4; ++i) t.holders.push_back({solver::roles::kFoundation, solver::HolderKind::kPile});
  for (int i = 0; i < 7; ++i) t.holders.push_back({solver::roles::kTableau, solver::HolderKind::kFan});
  for (int s = 1; s <= 52; ++s) t.copies[static_cast<std::size_t>(s)] = 1;
  return t;
}

// A state string from (holder, serial, face up) records, in order.
struct Rec {
  int holder;
  int serial;
  bool up;
};
inline std::string stateOf(int redeals, const std::vector<Rec>& records) {
  std::string s = "-" + std::to_string(redeals < 0 ? 9 : redeals);
  for (const Rec& r : records) {
    char text[16];
    std::snprintf(text, sizeof text, "-%02d-%03d-%d", r.holder % 100, r.serial % 1000, r.up ? 1 : 0);
    s += text;
  }
  return s;
}

// The foundations (holders 2 to 5, one a suit) holding ranks 1 to home[suit] of each suit.
inline std::vector<Rec> foundations(const std::vector<int>& home) {
  std::vector<Rec> out;
  for (int suit = 0; suit < 4; ++suit)
    for (int rank = 1; rank <= home[static_cast<std::size_t>(suit)]; ++rank)
      out.push_back({2 + suit, suit * 13 + rank, true});
  return out;
}

}  // namespace solvertest
