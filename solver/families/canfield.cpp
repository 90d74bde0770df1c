// Canfield, Canfield 1 Card Turn, Demon, Double Canfield and Store House, as our game code has them:
// - foundations build up in suit from the base rank (the rank of the first card dealt to foundation 1)
//   and turn the corner; columns build down in alternating colours and turn the corner;
// - any face-up run of a column moves when its first card fits; the reserve, the waste and each
//   foundation give their top card;
// - an emptied column is refilled at once from the reserve; when the reserve is gone, from the waste,
//   else from the stock, and an emptied waste then takes the stock's next card; an empty column takes
//   any card only while the reserve and the waste are both empty;
// - the stock deals one or three cards a tap; the empty stock turns the waste over without limit.

#include <algorithm>
#include <memory>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {

namespace {

// What a move's refill did, so that undo can take it back.
enum RefillFlags : std::uint8_t {
  kReserveTurned = 1,
  kFromReserve = 2,
  kFromWaste = 4,
  kFromStock = 8,
  kWasteFromStock = 16,
};

class CanfieldRules final : public Family {
 public:
  CanfieldRules(const Table& t, int deal)
      : deal_(deal), foundations_(t.withRole(roles::kFoundation)), columns_(t.withRole(roles::kTableau)) {
    const std::vector<int> stock = t.withRole(roles::kStock);
    const std::vector<int> waste = t.withRole(roles::kCanfieldWaste);
    const std::vector<int> reserve = t.withRole(roles::kReserve);
    ok_ = stock.size() == 1 && waste.size() == 1 && reserve.size() == 1 && columns_.size() == 4 &&
          (foundations_.size() == 4 || foundations_.size() == 8);
    if (ok_) {
      stock_ = stock[0];
      waste_ = waste[0];
      reserve_ = reserve[0];
    }
  }
  bool fits(std::string& error) const {
    if (!ok_) error = "the game's holders are not a stock, a waste, a reserve, foundations and four columns";
    return ok_;
  }

  bool prepare(Position& p, std::string& error) const override {
    // The base rank, as the game reads it back: the lowest card of the first foundation.
    // With every foundation emptied (their cards dragged back to the columns) the state string no longer
    // tells the base rank, and the position cannot be read.
    int base = 0;
    for (int f : foundations_)
      if (!base && !p.pile(f).empty()) base = rankOf(p.pile(f).at(0));
    if (!base) {
      error = "no card on the foundations tells the base rank";
      return false;
    }
    p.counters[0] = base;
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    for (int h : {waste_, reserve_})
      if (!p.pile(h).empty()) singleTo(p, h, out);
    for (int f : foundations_)
      if (!p.pile(f).empty()) singleTo(p, f, out);
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty()) continue;
      singleTo(p, c, out);
      for (int i = col.size - 2; i >= 0 && isFaceUp(col.at(i)); --i) {
        bool allUp = true;
        for (int k = i + 1; k < col.size; ++k) allUp = allUp && isFaceUp(col.at(k));
        if (!allUp) break;
        for (int t : columns_)
          if (t != c && fitsColumn(col.at(i), p, t)) out.push_back(drag(c, i, t, col.size - i));
      }
    }
    const Pile& stock = p.pile(stock_);
    if (!stock.empty()) {
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_),
                         static_cast<std::uint8_t>(std::min<int>(deal_, stock.size))});
    } else if (!p.pile(waste_).empty()) {
      out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    if (m.action == Action::kTapCard) {
      int n = 0;
      for (; n < deal_ && !stock.empty(); ++n) waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
      u.cards = static_cast<std::uint8_t>(n);
      return u;
    }
    if (m.action == Action::kTapHolder) {
      u.cards = waste.size;
      while (!waste.empty()) stock.push(static_cast<CardByte>(waste.pop() ^ kFaceUp));
      return u;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    for (int k = m.index; k < from.size; ++k) to.push(from.at(k));
    u.cards = static_cast<std::uint8_t>(from.size - m.index);
    from.size = m.index;
    Pile& reserve = p.pile(reserve_);
    if (m.from == reserve_ && !reserve.empty() && !isFaceUp(reserve.top())) {
      reserve.at(reserve.size - 1) = static_cast<CardByte>(reserve.top() | kFaceUp);
      u.flags |= kReserveTurned;
    }
    if (isColumn(m.from) && from.empty()) {
      if (!reserve.empty()) {
        from.push(reserve.pop());
        u.flags |= kFromReserve;
        if (!reserve.empty() && !isFaceUp(reserve.top())) {
          reserve.at(reserve.size - 1) = static_cast<CardByte>(reserve.top() | kFaceUp);
          u.flags |= kReserveTurned;
        }
        // The reserve's card was face up; it keeps its face.
        return u;
      }
      if (!waste.empty()) {
        from.push(waste.pop());
        u.flags |= kFromWaste;
      } else if (!stock.empty()) {
        u.saved[0] = stock.top();
        from.push(static_cast<CardByte>(stock.pop() | kFaceUp));
        u.flags |= kFromStock;
      }
      if (waste.empty() && !stock.empty()) {
        u.saved[1] = stock.top();
        waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
        u.flags |= kWasteFromStock;
      }
    }
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    if (m.action == Action::kTapCard) {
      for (int n = 0; n < u.cards; ++n) stock.push(static_cast<CardByte>(waste.pop() & ~kFaceUp));
      return;
    }
    if (m.action == Action::kTapHolder) {
      for (int n = 0; n < u.cards; ++n) waste.push(static_cast<CardByte>(stock.pop() ^ kFaceUp));
      return;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    Pile& reserve = p.pile(reserve_);
    if (u.flags & kWasteFromStock) {
      waste.pop();
      stock.push(static_cast<CardByte>(u.saved[1]));
    }
    if (u.flags & kFromStock) {
      from.pop();
      stock.push(static_cast<CardByte>(u.saved[0]));
    }
    if (u.flags & kFromWaste) waste.push(from.pop());
    if (u.flags & kReserveTurned)
      reserve.at(reserve.size - 1) = static_cast<CardByte>(reserve.top() & ~kFaceUp);
    if (u.flags & kFromReserve) reserve.push(from.pop());
    for (int k = to.size - u.cards; k < to.size; ++k) from.push(to.at(k));
    to.size = static_cast<std::uint8_t>(to.size - u.cards);
  }

  // Every foundation holds a whole suit. With two packs a foundation that turns the corner may go on
  // with the suit's second copy, and then the pack is all home without the game being won.
  bool won(const Position& p) const override {
    for (int f : foundations_)
      if (p.pile(f).size < 13) return false;
    return true;
  }

  std::vector<std::vector<int>> interchangeable() const override { return {foundations_}; }

  // The reserve's top, or a column's top that leaves a card behind (an emptied column would be refilled,
  // which may change the waste and the stock), goes home when nothing could be built on it.
  bool forcedMove(const Position& p, Move& out) const override {
    auto tryFrom = [&](int h, int keep) {
      const Pile& pile = p.pile(h);
      if (pile.size <= keep) return false;
      const int f = foundationFor(p, pile.top());
      if (f < 0 || !safeHome(p, pile.top())) return false;
      out = drag(h, pile.size - 1, f, 1);
      return true;
    };
    if (tryFrom(reserve_, 0)) return true;
    for (int c : columns_)
      if (tryFrom(c, 1)) return true;
    return false;
  }

  bool prune(const Position& p, const Move& m, const Move* previous) const override {
    if (m.action != Action::kDrag) return false;
    if (isFoundation(m.from) && isFoundation(m.to)) return true;
    if (isColumn(m.from) && isColumn(m.to) && m.index == 0 && p.pile(m.to).empty()) return true;
    // A card back from home serves only to build on, and nothing will ever be built on a safe one.
    if (isFoundation(m.from) && safeHome(p, p.pile(m.from).top())) return true;
    return false;
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return 20;
    if (m.action == Action::kTapHolder) return 5;
    if (isFoundation(m.to)) return m.from == reserve_ ? 110 : 100;
    if (isFoundation(m.from)) return 1;
    if (m.from == reserve_) return 90;
    if (m.from == waste_) return 50;
    return m.index == 0 ? 60 : 30;
  }

  int score(const Position& p) const override {
    int s = 0;
    for (int f : foundations_) s += 10 * p.pile(f).size;
    s -= 4 * p.pile(reserve_).size;
    return s;
  }

 private:
  static Move drag(int from, int index, int to, int count) {
    return Move{Action::kDrag, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(index),
                static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(count)};
  }
  bool isColumn(int h) const { return std::find(columns_.begin(), columns_.end(), h) != columns_.end(); }
  bool isFoundation(int h) const {
    return std::find(foundations_.begin(), foundations_.end(), h) != foundations_.end();
  }
  static int below(int rank) { return rank == 1 ? 13 : rank - 1; }
  static bool fitsFoundation(CardByte card, const Pile& f, int base) {
    if (f.empty()) return rankOf(card) == base;
    return suitOf(card) == suitOf(f.top()) && rankOf(card) == rankOf(f.top()) % 13 + 1;
  }
  bool fitsColumn(CardByte card, const Position& p, int column) const {
    const Pile& col = p.pile(column);
    if (col.empty()) return p.pile(reserve_).empty() && p.pile(waste_).empty();
    return colourOf(card) != colourOf(col.top()) && rankOf(card) == below(rankOf(col.top()));
  }
  int foundationFor(const Position& p, CardByte card) const {
    for (int f : foundations_)
      if (fitsFoundation(card, p.pile(f), p.counters[0])) return f;
    return -1;
  }
  // The rank counted from the base: 1 for the base rank, 13 for the rank below it.
  static int fromBase(int rank, int base) { return (rank - base + 13) % 13 + 1; }
  // How far up from the base a suit is home (the lower of its foundations with two packs).
  int homeHeight(const Position& p, int suit) const {
    int heights[2] = {0, 0};
    int found = 0;
    for (int f : foundations_) {
      const Pile& pile = p.pile(f);
      if (!pile.empty() && suitOf(pile.top()) == suit && found < 2) heights[found++] = pile.size;
    }
    if (foundations_.size() <= 4) return heights[0];
    return found < 2 ? 0 : std::min(heights[0], heights[1]);
  }
  // Nothing could ever be built on the card: the cards one below it of the other colour are home, and
  // so are those two below of its own colour. The base rank itself is never forced: the rank below
  // the base could be built on it.
  bool safeHome(const Position& p, CardByte card) const {
    const int r = fromBase(rankOf(card), p.counters[0]);
    if (r == 1) return false;
    for (int suit = 0; suit < 4; ++suit) {
      if (suit == suitOf(card) && foundations_.size() <= 4) continue;
      const bool opposite = colourOf(cardOf(suit, 1)) != colourOf(card);
      if (homeHeight(p, suit) < (opposite ? r - 1 : r - 2)) return false;
    }
    return true;
  }
  void singleTo(const Position& p, int from, MoveList& out) const {
    const Pile& pile = p.pile(from);
    const CardByte card = pile.top();
    const int index = pile.size - 1;
    for (int f : foundations_)
      if (f != from && fitsFoundation(card, p.pile(f), p.counters[0])) out.push_back(drag(from, index, f, 1));
    for (int c : columns_)
      if (c != from && fitsColumn(card, p, c)) out.push_back(drag(from, index, c, 1));
  }

  int deal_;
  bool ok_ = false;
  int stock_ = -1;
  int waste_ = -1;
  int reserve_ = -1;
  std::vector<int> foundations_;
  std::vector<int> columns_;
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<CanfieldRules>(t, t.game == kCanfieldOneCard ? 1 : 3);
  if (!family->fits(error)) return nullptr;
  return family;
}

const bool kRegistered =
    registerFamily({kCanfield, kCanfieldOneCard, kDemon, kDoubleCanfield, kStoreHouse}, "canfield", make);

}  // namespace

}  // namespace solver
