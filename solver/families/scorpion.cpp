// Scorpion, Scorpion 2, Wasp and Three Blind Mice, as our game plays them:
// - any column card moves with everything lying on it when it lies face up (the cards above need not be
//   in sequence); a column's top card moves alone whatever its face;
// - it goes only onto a column: onto the card of its suit one rank higher, or into an empty column when
//   it is a king (Wasp: any card);
// - a tap on the stock's top card deals one card face up onto each column from the left, as far as the
//   stock goes; after each dealt card that column is checked once for a completed run;
// - after a move the target column gives up every completed run on its top (king to ace of one suit,
//   ace on top, all face up) to the next empty foundation in order, turning up the card uncovered;
//   then the card left on top of the source column turns face up;
// - nothing leaves a foundation; the game is won with thirteen cards on each foundation.

#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/families/stock_columns.h"
#include "solver/family.h"

namespace solver {

namespace {

constexpr int kSuitCards = 13;

class ScorpionFamily final : public Family {
 public:
  ScorpionFamily(const Table& t, bool anyCardOnEmpty)
      : anyCardOnEmpty_(anyCardOnEmpty),
        foundations_(t.withRole(roles::kFoundation)),
        columns_(t.withRole(roles::kTableau)) {
    const std::vector<int> stock = t.withRole(roles::kStock);
    stock_ = stock.size() == 1 ? stock[0] : -1;
  }

  bool fits(std::string& error) const {
    if (stock_ < 0 || foundations_.size() != 4 || (columns_.size() != 7 && columns_.size() != 10)) {
      error = "the game's holders are not a stock, four foundations and seven or ten columns";
      return false;
    }
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    addStockDeal(p, stock_, static_cast<int>(columns_.size()), out);
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      for (int i = col.size - 1; i >= 0; --i) {
        const CardByte card = col.at(i);
        if (i < col.size - 1 && !isFaceUp(card)) break;
        bool ontoCard = false;
        for (int t : columns_) {
          if (t == c || !takes(p.pile(t), card)) continue;
          ontoCard = ontoCard || !p.pile(t).empty();
          out.push_back(drag(c, i, t, col.size - i));
        }
        // A tapped face-down top card with no card to go onto turns face up.
        if (i == col.size - 1 && !isFaceUp(card) && !ontoCard)
          out.push_back(
              Move{Action::kTapCard, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(i), 0, 1});
      }
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    if (m.action == Action::kTapCard && m.from == stock_) {
      Pile& stock = p.pile(stock_);
      int dealt = 0;
      for (int c : columns_) {
        if (stock.empty()) break;
        p.pile(c).push(static_cast<CardByte>(stock.pop() | kFaceUp));
        bool turned = false;
        if (giveUpRun(p, c, turned)) {
          u.saved[0] = static_cast<std::int16_t>(u.saved[0] | (1 << dealt));
          if (turned) u.saved[1] = static_cast<std::int16_t>(u.saved[1] | (1 << dealt));
        }
        ++dealt;
      }
      u.cards = static_cast<std::uint8_t>(dealt);
      return u;
    }
    if (m.action == Action::kTapCard) {
      Pile& col = p.pile(m.from);
      col.at(m.index) = static_cast<CardByte>(col.at(m.index) | kFaceUp);
      return u;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    for (int k = m.index; k < from.size; ++k) to.push(from.at(k));
    from.size = m.index;
    int runs = 0;
    bool turned = false;
    while (giveUpRun(p, m.to, turned)) {
      if (turned) u.saved[1] = static_cast<std::int16_t>(u.saved[1] | (1 << runs));
      ++runs;
    }
    u.saved[0] = static_cast<std::int16_t>(runs);
    if (!from.empty() && !isFaceUp(from.top())) {
      from.at(from.size - 1) = static_cast<CardByte>(from.top() | kFaceUp);
      u.flags = 1;
    }
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action == Action::kTapCard && m.from == stock_) {
      Pile& stock = p.pile(stock_);
      for (int j = u.cards - 1; j >= 0; --j) {
        const int c = columns_[static_cast<std::size_t>(j)];
        if (u.saved[0] & (1 << j)) takeBackRun(p, c, (u.saved[1] & (1 << j)) != 0);
        stock.push(static_cast<CardByte>(p.pile(c).pop() & ~kFaceUp));
      }
      return;
    }
    if (m.action == Action::kTapCard) {
      Pile& col = p.pile(m.from);
      col.at(m.index) = static_cast<CardByte>(col.at(m.index) & ~kFaceUp);
      return;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    if (u.flags) from.at(from.size - 1) = static_cast<CardByte>(from.top() & ~kFaceUp);
    for (int r = u.saved[0] - 1; r >= 0; --r) takeBackRun(p, m.to, (u.saved[1] & (1 << r)) != 0);
    for (int k = to.size - m.count; k < to.size; ++k) from.push(to.at(k));
    to.size = static_cast<std::uint8_t>(to.size - m.count);
  }

  bool won(const Position& p) const override {
    for (int f : foundations_)
      if (p.pile(f).size != kSuitCards) return false;
    return true;
  }

  // Foundations only keep completed suits, so their order never matters.
  std::uint64_t hash(const Position& p) const override {
    return hashStockColumns(p, stock_, foundations_, columns_);
  }

  bool prune(const Position& p, const Move& m, const Move*) const override {
    // A whole column into an empty one changes nothing once the stock no longer deals by column order.
    return m.action == Action::kDrag && m.index == 0 && p.pile(m.to).empty() && p.pile(stock_).empty();
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return m.from == stock_ ? 2 : 90;
    const Pile& from = p.pile(m.from);
    const Pile& to = p.pile(m.to);
    int value = 10;
    if (m.index == 0) {
      value = 60;
    } else {
      const CardByte below = from.at(m.index - 1);
      if (!isFaceUp(below)) value = 80;
      // Taken off the card it already follows in suit: rarely worth it.
      else if (suitOf(below) == suitOf(from.at(m.index)) && rankOf(below) == rankOf(from.at(m.index)) + 1)
        value = 1;
    }
    if (to.empty()) value -= 5;
    return value;
  }

  int score(const Position& p) const override {
    int s = 0;
    for (int f : foundations_) s += 20 * p.pile(f).size;
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      for (int i = 0; i < col.size; ++i) {
        if (!isFaceUp(col.at(i)))
          s -= 5;
        else if (i > 0 && suitOf(col.at(i)) == suitOf(col.at(i - 1)) &&
                 rankOf(col.at(i)) + 1 == rankOf(col.at(i - 1)))
          s += 2;
      }
    }
    return s;
  }

 private:
  static Move drag(int from, int index, int to, int count) {
    return Move{Action::kDrag, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(index),
                static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(count)};
  }

  bool takes(const Pile& col, CardByte card) const {
    if (col.empty()) return anyCardOnEmpty_ || rankOf(card) == kSuitCards;
    const CardByte top = col.top();
    return suitOf(top) == suitOf(card) && rankOf(top) == rankOf(card) + 1;
  }

  // The first foundation without cards, or -1.
  int nextFoundation(const Position& p) const {
    for (int f : foundations_)
      if (p.pile(f).empty()) return f;
    return -1;
  }

  // Gives a completed run on top of column `c` to the next foundation; `turned` tells whether the card
  // it uncovered was turned face up.
  bool giveUpRun(Position& p, int c, bool& turned) const {
    Pile& col = p.pile(c);
    turned = false;
    if (col.size < kSuitCards) return false;
    const int suit = suitOf(col.top());
    for (int k = 0; k < kSuitCards; ++k) {
      const CardByte card = col.at(col.size - 1 - k);
      if (!isFaceUp(card) || suitOf(card) != suit || rankOf(card) != 1 + k) return false;
    }
    const int f = nextFoundation(p);
    if (f < 0) return false;
    Pile& home = p.pile(f);
    for (int k = 0; k < kSuitCards; ++k) home.push(col.pop());
    if (!col.empty() && !isFaceUp(col.top())) {
      col.at(col.size - 1) = static_cast<CardByte>(col.top() | kFaceUp);
      turned = true;
    }
    return true;
  }

  // Puts the last run given up back on column `c`.
  void takeBackRun(Position& p, int c, bool turned) const {
    Pile& col = p.pile(c);
    if (turned) col.at(col.size - 1) = static_cast<CardByte>(col.top() & ~kFaceUp);
    int last = -1;
    for (int f : foundations_)
      if (!p.pile(f).empty()) last = f;
    Pile& home = p.pile(last);
    for (int k = 0; k < kSuitCards; ++k) col.push(home.pop());
  }

  bool anyCardOnEmpty_;
  int stock_ = -1;
  std::vector<int> foundations_;
  std::vector<int> columns_;
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<ScorpionFamily>(t, t.game == kWasp);
  if (!family->fits(error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kScorpion, kScorpion2, kWasp, kThreeBlindMice}, "scorpion", make);

}  // namespace

}  // namespace solver
