#pragma once

// The Klondike stock and waste with a column rule of the family's own: the family says what a column
// takes (`columnTakes`); single-card moves, the stock's turns and the search's joined waste moves come
// from here.

#include "solver/families/klondike_rules.h"

namespace solver {

class WasteRules : public KlondikeRules {
 public:
  using KlondikeRules::KlondikeRules;

  // Whether column `column` (holding `col`) takes `card` as the first card of what is dropped on it.
  virtual bool columnTakes(int column, CardByte card, const Pile& col) const = 0;

  // The top card of `from` to every foundation and column that takes it.
  void cardTo(const Position& p, int from, MoveList& out) const {
    const Pile& pile = p.pile(from);
    const CardByte card = pile.top();
    const int index = pile.size - 1;
    for (int f : foundations_)
      if (f != from && fitsFoundation(card, p.pile(f))) out.push_back(drag(from, index, f, 1));
    for (int c : columns_)
      if (c != from && columnTakes(c, card, p.pile(c))) out.push_back(drag(from, index, c, 1));
  }

  // The top card of the waste, the reserve (when there is one), each foundation and each column to
  // wherever it goes, and the runs of each column from a face-up card onto every column that takes
  // their first card. `runGoesOn(column, lower, upper)` says whether a run may reach down past the
  // face-up card `upper` to the face-up card `lower` below it.
  template <class RunGoesOn>
  void topsAndRuns(const Position& p, MoveList& out, RunGoesOn runGoesOn) const {
    for (int h : {waste_, reserve_})
      if (h >= 0 && !p.pile(h).empty()) cardTo(p, h, out);
    for (int f : foundations_)
      if (!p.pile(f).empty()) cardTo(p, f, out);
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty()) continue;
      cardTo(p, c, out);
      for (int i = col.size - 2; i >= 0 && isFaceUp(col.at(i)); --i) {
        if (!runGoesOn(c, col.at(i), col.at(i + 1))) break;
        for (int t : columns_)
          if (t != c && columnTakes(t, col.at(i), p.pile(t))) out.push_back(drag(c, i, t, col.size - i));
      }
    }
  }

  // Every waste card the stock would show, joined to the turns (and turns of the waste back over) that
  // show it; the redeal count bounds the passes.
  void searchMoves(const Position& p, MoveList& out) const override {
    MoveList plain;
    legalMoves(p, plain);
    for (const Move& m : plain)
      if (m.action == Action::kDrag) out.push_back(m);
    Position q = p;
    for (int steps = 1; steps <= kMaxPrelude && stockAction(q); ++steps) {
      if (q.pile(waste_).empty()) continue;
      MoveList fromWaste;
      cardTo(q, waste_, fromWaste);
      for (Move m : fromWaste) {
        m.prelude = static_cast<std::uint8_t>(steps);
        out.push_back(m);
      }
    }
  }

  // As Klondike's, and the card left on top of the reserve (when there is one) turns face up too.
  Undo apply(Position& p, const Move& m) const override {
    Undo u = KlondikeRules::apply(p, m);
    if (m.action == Action::kDrag && m.from == reserve_) {
      Pile& reserve = p.pile(reserve_);
      if (!reserve.empty() && !isFaceUp(reserve.top())) {
        reserve.at(reserve.size - 1) = static_cast<CardByte>(reserve.top() | kFaceUp);
        u.flags = 1;
      }
    }
    return u;
  }

 protected:
  // A fanned reserve whose top card plays; -1 when the game has none.
  int reserve_ = -1;

  // The tap on the stock's top card, or on the empty stock when it redeals.
  void stockMoves(const Position& p, MoveList& out) const {
    const Pile& stock = p.pile(stock_);
    if (!stock.empty())
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_), 1});
    else if (p.redealsLeft != 0 && (!p.pile(waste_).empty() || p.redealsLeft > 0))
      out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
  }
};

}  // namespace solver
