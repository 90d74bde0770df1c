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
#include <array>
#include <string>
#include <vector>

#include "solver/family.h"

namespace solver {

class KlondikeRules : public Family {
 public:
  // `deal` 0: no stock to deal from (Yukon's stock only deals the table). `inSuit`: columns build down
  // in suit instead of alternating colours.
  KlondikeRules(const Table& table, int deal, int redeals, bool inSuit = false)
      : deal_(deal),
        inSuit_(inSuit),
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
    if ((deal_ > 0 && (stocks_ != 1 || wastes_ != 1)) || static_cast<int>(foundations_.size()) != packs ||
        static_cast<int>(columns_.size()) != columns) {
      error = "the game's holders are not a stock, a waste, " + std::to_string(packs) + " foundations and " +
              std::to_string(columns) + " columns";
      return false;
    }
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    if (deal_ > 0 && !p.pile(waste_).empty()) singleTo(p, waste_, p.pile(waste_).size - 1, out);
    for (int f : foundations_) {
      const Pile& pile = p.pile(f);
      if (!pile.empty()) singleTo(p, f, pile.size - 1, out);
    }
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty()) continue;
      singleTo(p, c, col.size - 1, out);
      // A run from a face-up card: every card above it must be face up too.
      if (!isFaceUp(col.top())) continue;
      for (int i = col.size - 2; i >= 0; --i) {
        if (!isFaceUp(col.at(i))) break;
        for (int t : columns_)
          if (t != c && fitsColumn(col.at(i), p.pile(t))) out.push_back(drag(c, i, t, col.size - i));
      }
    }
    if (deal_ == 0) return;
    const Pile& stock = p.pile(stock_);
    const Pile& waste = p.pile(waste_);
    if (!stock.empty()) {
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_),
                         static_cast<std::uint8_t>(std::min<int>(deal_, stock.size))});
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
    if (m.prelude > 0) {
      u.saved[2] = static_cast<std::int16_t>(p.pile(waste_).size);
      u.saved[3] = static_cast<std::int16_t>(p.redealsLeft);
      for (int k = 0; k < m.prelude; ++k) stockAction(p);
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
    if (m.prelude > 0) {
      splitStock(p, u.saved[2]);
      p.redealsLeft = u.saved[3];
    }
  }

  // The search plays waste cards straight from the stock: each waste card some turns of the stock
  // (and turns of the waste back over) would show, joined with those turns into one move. Nothing
  // else a stock turn could be good for.
  void searchMoves(const Position& p, MoveList& out) const override {
    // Scratch kept per thread: this runs at every node.
    thread_local MoveList plain;
    thread_local Position q;
    plain.clear();
    legalMoves(p, plain);
    for (const Move& m : plain)
      if (m.action == Action::kDrag) out.push_back(m);
    if (deal_ == 0) return;
    q = p;
    std::array<bool, Pile::kCapacity + 1> seen{};
    seen[q.pile(waste_).size] = true;
    for (int steps = 1; steps <= kMaxPrelude; ++steps) {
      if (!stockAction(q)) break;
      const Pile& waste = q.pile(waste_);
      if (seen[waste.size]) break;
      seen[waste.size] = true;
      if (waste.empty()) continue;
      const std::size_t first = out.size();
      singleTo(q, waste_, waste.size - 1, out);
      for (std::size_t k = first; k < out.size(); ++k) out[k].prelude = static_cast<std::uint8_t>(steps);
    }
  }

  void expand(const Position& before, const Move& m, std::vector<Move>& out) const override {
    Position q = before;
    for (int k = 0; k < m.prelude; ++k) {
      const Pile& stock = q.pile(stock_);
      if (!stock.empty()) {
        out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                           static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_),
                           static_cast<std::uint8_t>(std::min<int>(deal_, stock.size))});
      } else {
        out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
      }
      stockAction(q);
    }
    Move plain = m;
    plain.prelude = 0;
    out.push_back(plain);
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
    // A card back from home serves only to build on, and nothing will ever be built on a safe one.
    if (isFoundation(m.from) && safeHome(p, p.pile(m.from).top())) return true;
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
  bool fitsColumn(CardByte card, const Pile& col) const {
    if (col.empty()) return rankOf(card) == 13;
    const CardByte top = col.top();
    const bool follows = inSuit_ ? suitOf(top) == suitOf(card) : colourOf(top) != colourOf(card);
    return isFaceUp(top) && follows && rankOf(top) == rankOf(card) + 1;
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
    // In suit, only the card below could be built on it, and that one is home already (with one pack).
    if (r <= 2 || (inSuit_ && foundations_.size() <= 4)) return true;
    const int s = suitOf(card);
    // In suit with two packs, only the other copy of the card below could be built on it.
    if (inSuit_) return homeRank(p, s) >= r - 1;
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

  // Longest run of stock turns joined to a move (a full cycle through 104 cards one at a time, and back).
  static constexpr int kMaxPrelude = 250;

  // One turn of the stock: deal onto the waste, or turn the waste over when the stock is empty. False
  // when neither is possible.
  bool stockAction(Position& p) const {
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    if (!stock.empty()) {
      for (int n = 0; n < deal_ && !stock.empty(); ++n)
        waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
      return true;
    }
    if (p.redealsLeft == 0 || waste.empty()) return false;
    while (!waste.empty()) stock.push(static_cast<CardByte>(waste.pop() ^ kFaceUp));
    if (p.redealsLeft > 0) --p.redealsLeft;
    return true;
  }
  // Stock and waste are one sequence split in two: the waste bottom first, then the stock from its top.
  // Puts `wasteSize` of them on the waste.
  void splitStock(Position& p, int wasteSize) const {
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    std::array<CardByte, Pile::kCapacity> all{};
    int n = 0;
    for (int i = 0; i < waste.size; ++i)
      all[static_cast<std::size_t>(n++)] = static_cast<CardByte>(waste.at(i) & ~kFaceUp);
    for (int i = stock.size - 1; i >= 0; --i)
      all[static_cast<std::size_t>(n++)] = static_cast<CardByte>(stock.at(i) & ~kFaceUp);
    waste.size = 0;
    stock.size = 0;
    for (int i = 0; i < wasteSize; ++i)
      waste.push(static_cast<CardByte>(all[static_cast<std::size_t>(i)] | kFaceUp));
    for (int i = n - 1; i >= wasteSize; --i) stock.push(all[static_cast<std::size_t>(i)]);
  }

  int deal_;
  bool inSuit_ = false;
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
