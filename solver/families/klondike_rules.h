#pragma once

// The rules Klondike and Double Klondike share: foundations up in suit from the ace, columns down in
// alternating colours with kings on empty columns (a face-up run moves whole), a stock dealt `deal`
// cards at a time onto the waste and turned back over when empty, with `redeals` turns (-1: no limit).
// What the game takes, as our game code has it:
// - a column's top card moves alone whatever its face; a longer run only when its first card is face up;
// - the waste's and each foundation's top card move (a foundation's back to a column, an ace to an
//   empty foundation); nothing goes onto the stock or the waste, and the stock's cards are not dragged;
// - a tap on the stock's top card deals; a tap on the empty stock turns the waste over;
// - the card left on top of a column after a move turns face up.

#include <algorithm>
#include <string>
#include <vector>

#include "solver/family.h"

namespace solver {

class KlondikeRules : public Family {
 public:
  KlondikeRules(const Table& table, int deal, int redeals)
      : deal_(deal),
        redeals_(redeals),
        foundations_(table.withRole(roles::kFoundation)),
        columns_(table.withRole(roles::kTableau)) {
    const std::vector<int> stock = table.withRole(roles::kStock);
    const std::vector<int> waste = table.withRole(roles::kKlondikeWaste);
    stock_ = stock.empty() ? -1 : stock[0];
    waste_ = waste.empty() ? -1 : waste[0];
    stocks_ = static_cast<int>(stock.size());
    wastes_ = static_cast<int>(waste.size());
    cards_ = table.cardCount();
  }

  bool fits(const Table& t, int packs, int columns, std::string& error) const {
    if (stocks_ != 1 || wastes_ != 1 || static_cast<int>(foundations_.size()) != packs ||
        static_cast<int>(columns_.size()) != columns) {
      error = "the game's holders are not a stock, a waste, " + std::to_string(packs) + " foundations and " +
              std::to_string(columns) + " columns";
      return false;
    }
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    const Pile& waste = p.pile(waste_);
    if (!waste.empty()) singleTo(p, waste_, waste.size - 1, out);
    for (int f : foundations_) {
      const Pile& pile = p.pile(f);
      if (!pile.empty()) singleTo(p, f, pile.size - 1, out);
    }
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty()) continue;
      singleTo(p, c, col.size - 1, out);
      for (int i = col.size - 2; i >= 0; --i) {
        if (!isFaceUp(col.at(i))) break;
        // A run from a face-up card: every card above it must be face up too.
        bool allUp = true;
        for (int k = i + 1; k < col.size; ++k) allUp = allUp && isFaceUp(col.at(k));
        if (!allUp) break;
        for (int t : columns_)
          if (t != c && fitsColumn(col.at(i), p.pile(t))) out.push_back(drag(c, i, t, col.size - i));
      }
    }
    const Pile& stock = p.pile(stock_);
    if (!stock.empty()) {
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_), static_cast<std::uint8_t>(stock.size - 1),
                         static_cast<std::uint8_t>(waste_), static_cast<std::uint8_t>(std::min<int>(deal_, stock.size))});
    } else if (p.redealsLeft != 0 && (!waste.empty() || p.redealsLeft > 0)) {
      out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    if (m.action == Action::kTapCard) {
      Pile& stock = p.pile(stock_);
      Pile& waste = p.pile(waste_);
      int n = 0;
      for (; n < deal_ && !stock.empty(); ++n) waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
      u.cards = static_cast<std::uint8_t>(n);
      return u;
    }
    if (m.action == Action::kTapHolder) {
      Pile& stock = p.pile(stock_);
      Pile& waste = p.pile(waste_);
      u.cards = waste.size;
      while (!waste.empty()) stock.push(static_cast<CardByte>(waste.pop() ^ kFaceUp));
      u.saved[0] = static_cast<std::int16_t>(p.redealsLeft);
      if (p.redealsLeft > 0) --p.redealsLeft;
      return u;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    for (int k = m.index; k < from.size; ++k) to.push(from.at(k));
    from.size = m.index;
    if (isColumn(m.from) && !from.empty() && !isFaceUp(from.top())) {
      from.at(from.size - 1) = static_cast<CardByte>(from.top() | kFaceUp);
      u.flags = 1;
    }
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action == Action::kTapCard) {
      Pile& stock = p.pile(stock_);
      Pile& waste = p.pile(waste_);
      for (int n = 0; n < u.cards; ++n) stock.push(static_cast<CardByte>(waste.pop() & ~kFaceUp));
      return;
    }
    if (m.action == Action::kTapHolder) {
      Pile& stock = p.pile(stock_);
      Pile& waste = p.pile(waste_);
      for (int n = 0; n < u.cards; ++n) waste.push(static_cast<CardByte>(stock.pop() ^ kFaceUp));
      p.redealsLeft = u.saved[0];
      return;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    if (u.flags) from.at(from.size - 1) = static_cast<CardByte>(from.top() & ~kFaceUp);
    const int count = m.count;
    for (int k = to.size - count; k < to.size; ++k) from.push(to.at(k));
    to.size = static_cast<std::uint8_t>(to.size - count);
  }

  bool won(const Position& p) const override {
    int home = 0;
    for (int f : foundations_) home += p.pile(f).size;
    return home == cards_;
  }

  std::vector<std::vector<int>> interchangeable() const override { return {columns_, foundations_}; }

  // A column's top card goes home without branching when nothing could ever need it as a place to build:
  // both lower cards of the other colour are home, and so is the lower-by-two card of its own colour.
  // Only columns: taking a card out of the waste would change how the stock deals on the next pass.
  bool forcedMove(const Position& p, Move& out) const override {
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty() || !isFaceUp(col.top())) continue;
      const CardByte card = col.top();
      const int f = foundationFor(p, card);
      if (f < 0 || !safeHome(p, card)) continue;
      out = drag(c, col.size - 1, f, 1);
      return true;
    }
    return false;
  }

  bool prune(const Position& p, const Move& m, const Move*) const override {
    if (m.action != Action::kDrag) return false;
    // A king that already lies at the bottom of its column gains nothing from another empty column.
    if (isColumn(m.from) && isColumn(m.to) && m.index == 0 && p.pile(m.to).empty()) return true;
    // Aces wander between empty foundations to no end.
    if (isFoundation(m.from) && isFoundation(m.to)) return true;
    return false;
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return 20;
    if (m.action == Action::kTapHolder) return 5;
    if (isFoundation(m.to)) return 100;
    if (isFoundation(m.from)) return 1;
    if (m.from == waste_) return 50;
    const Pile& from = p.pile(m.from);
    if (m.index == 0) return p.pile(m.to).empty() ? 30 : 70;
    if (!isFaceUp(from.at(m.index - 1))) return 80;
    return 10;
  }

  int score(const Position& p) const override {
    int s = 0;
    for (int f : foundations_) s += 10 * p.pile(f).size;
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      for (int i = 0; i < col.size; ++i)
        if (!isFaceUp(col.at(i))) s -= 5;
    }
    return s;
  }

 protected:
  static Move drag(int from, int index, int to, int count) {
    return Move{Action::kDrag, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(index),
                static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(count)};
  }
  bool isColumn(int h) const { return std::find(columns_.begin(), columns_.end(), h) != columns_.end(); }
  bool isFoundation(int h) const {
    return std::find(foundations_.begin(), foundations_.end(), h) != foundations_.end();
  }
  static bool fitsFoundation(CardByte card, const Pile& f) {
    if (f.empty()) return rankOf(card) == 1;
    return suitOf(f.top()) == suitOf(card) && rankOf(card) == rankOf(f.top()) + 1;
  }
  static bool fitsColumn(CardByte card, const Pile& col) {
    if (col.empty()) return rankOf(card) == 13;
    const CardByte top = col.top();
    return isFaceUp(top) && colourOf(top) != colourOf(card) && rankOf(top) == rankOf(card) + 1;
  }
  int foundationFor(const Position& p, CardByte card) const {
    for (int f : foundations_)
      if (fitsFoundation(card, p.pile(f))) return f;
    return -1;
  }
  // The highest rank home in each suit, counting every foundation of that suit (two packs: the lower).
  int homeRank(const Position& p, int suit) const {
    int best[2] = {0, 0};
    int found = 0;
    for (int f : foundations_) {
      const Pile& pile = p.pile(f);
      if (pile.empty() || suitOf(pile.top()) != suit) continue;
      if (found < 2) best[found++] = rankOf(pile.top());
    }
    const int packs = static_cast<int>(foundations_.size()) / 4;
    if (packs <= 1) return best[0];
    return found < 2 ? 0 : std::min(best[0], best[1]);
  }
  bool safeHome(const Position& p, CardByte card) const {
    const int r = rankOf(card);
    if (r <= 2) return true;
    const int s = suitOf(card);
    for (int other = 0; other < 4; ++other) {
      // Its own suit counts too with two packs: the other copy of the card two below.
      if (other == s && foundations_.size() <= 4) continue;
      const bool opposite = colourOf(cardOf(other, 1)) != colourOf(card);
      if (opposite && homeRank(p, other) < r - 1) return false;
      if (!opposite && homeRank(p, other) < r - 2) return false;
    }
    return true;
  }
  // Drags of one card (a column's top moves alone whatever its face) to every holder that takes it.
  void singleTo(const Position& p, int from, int index, MoveList& out) const {
    const CardByte card = p.pile(from).at(index);
    for (int f : foundations_)
      if (f != from && fitsFoundation(card, p.pile(f))) out.push_back(drag(from, index, f, 1));
    for (int c : columns_)
      if (c != from && fitsColumn(card, p.pile(c))) out.push_back(drag(from, index, c, 1));
  }

  int deal_;
  int redeals_;
  int stock_ = -1;
  int waste_ = -1;
  int stocks_ = 0;
  int wastes_ = 0;
  int cards_ = 0;
  std::vector<int> foundations_;
  std::vector<int> columns_;
};

}  // namespace solver
