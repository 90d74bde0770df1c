// Red and Black, as our game plays it: two packs, eight foundations started by the aces and built up in
// alternating colours, eight columns built down in alternating colours onto face-up cards, kings on
// empty columns. Only single top cards move (a column's, the waste's, a foundation's). What follows a
// move is automatic:
// - a waste left empty takes the stock's top card;
// - a column left empty takes the waste's top card (and the waste then the stock's), or the stock's
//   top card when the waste is empty (and the waste then the next one);
// - a tap on the stock turns one card onto the waste; a fresh deal never redeals, but a position whose
//   count of redeals left is not zero turns the waste back over onto the empty stock.

#include <algorithm>
#include <memory>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {

namespace {

constexpr int kSuitCards = 13;

enum UndoFlags : std::uint8_t {
  kColumnFromWaste = 1,
  kColumnFromStock = 2,
  kWasteFromStock = 4,
};

class RedAndBlackFamily final : public Family {
 public:
  explicit RedAndBlackFamily(const Table& t)
      : foundations_(t.withRole(roles::kFoundation)), columns_(t.withRole(roles::kTableau)) {
    const std::vector<int> stock = t.withRole(roles::kStock);
    const std::vector<int> waste = t.withRole(roles::kCanfieldWaste);
    stock_ = stock.size() == 1 ? stock[0] : -1;
    waste_ = waste.size() == 1 ? waste[0] : -1;
  }

  bool fits(std::string& error) const {
    if (stock_ < 0 || waste_ < 0 || foundations_.size() != 8 || columns_.size() != 8) {
      error = "the game's holders are not a stock, a waste, eight foundations and eight columns";
      return false;
    }
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    const Pile& stock = p.pile(stock_);
    if (!stock.empty())
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_), 1});
    else if (p.redealsLeft != 0)
      out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
    topTo(p, waste_, out);
    for (int f : foundations_) topTo(p, f, out);
    for (int c : columns_) topTo(p, c, out);
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    if (m.action == Action::kTapCard) {
      waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
      return u;
    }
    if (m.action == Action::kTapHolder) {
      u.cards = waste.size;
      while (!waste.empty()) stock.push(static_cast<CardByte>(waste.pop() & ~kFaceUp));
      u.saved[0] = static_cast<std::int16_t>(p.redealsLeft);
      if (p.redealsLeft > 0) --p.redealsLeft;
      return u;
    }
    Pile& from = p.pile(m.from);
    p.pile(m.to).push(from.pop());
    if (m.from == waste_) {
      u.flags |= refillWaste(p);
    } else if (isColumn(m.from) && from.empty()) {
      if (!waste.empty()) {
        from.push(waste.pop());
        u.flags |= kColumnFromWaste | refillWaste(p);
      } else if (!stock.empty()) {
        from.push(static_cast<CardByte>(stock.pop() | kFaceUp));
        u.flags |= kColumnFromStock | refillWaste(p);
      }
    }
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    if (m.action == Action::kTapCard) {
      stock.push(static_cast<CardByte>(waste.pop() & ~kFaceUp));
      return;
    }
    if (m.action == Action::kTapHolder) {
      for (int n = 0; n < u.cards; ++n) waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
      p.redealsLeft = u.saved[0];
      return;
    }
    Pile& from = p.pile(m.from);
    if (u.flags & kWasteFromStock) stock.push(static_cast<CardByte>(waste.pop() & ~kFaceUp));
    if (u.flags & kColumnFromWaste) waste.push(from.pop());
    if (u.flags & kColumnFromStock) stock.push(static_cast<CardByte>(from.pop() & ~kFaceUp));
    from.push(p.pile(m.to).pop());
  }

  bool won(const Position& p) const override {
    for (int f : foundations_)
      if (p.pile(f).size != kSuitCards) return false;
    return true;
  }

  std::vector<std::vector<int>> interchangeable() const override { return {columns_, foundations_}; }
  // The deal takes the aces out to the foundations: a shuffle of its places would not be one of ours.
  bool permutableDeal() const override { return false; }

  bool prune(const Position&, const Move& m, const Move*) const override {
    // Aces wander between empty foundations to no end.
    return m.action == Action::kDrag && isFoundation(m.from) && isFoundation(m.to);
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return 20;
    if (m.action == Action::kTapHolder) return 5;
    if (isFoundation(m.to)) return 100;
    if (isFoundation(m.from)) return 1;
    if (m.from == waste_) return 50;
    return p.pile(m.from).size == 1 ? 60 : 10;
  }

  int score(const Position& p) const override {
    int s = 0;
    for (int f : foundations_) s += 10 * p.pile(f).size;
    return s;
  }

 private:
  static Move drag(int from, int index, int to) {
    return Move{Action::kDrag, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(index),
                static_cast<std::uint8_t>(to), 1};
  }
  bool isColumn(int h) const { return std::find(columns_.begin(), columns_.end(), h) != columns_.end(); }
  bool isFoundation(int h) const {
    return std::find(foundations_.begin(), foundations_.end(), h) != foundations_.end();
  }
  static bool fitsFoundation(CardByte card, const Pile& f) {
    if (f.empty()) return rankOf(card) == 1;
    return colourOf(f.top()) != colourOf(card) && rankOf(card) == rankOf(f.top()) + 1;
  }
  static bool fitsColumn(CardByte card, const Pile& col) {
    if (col.empty()) return rankOf(card) == kSuitCards;
    const CardByte top = col.top();
    return isFaceUp(top) && colourOf(top) != colourOf(card) && rankOf(top) == rankOf(card) + 1;
  }
  // The top card of `from` to every foundation and column that takes it.
  void topTo(const Position& p, int from, MoveList& out) const {
    const Pile& pile = p.pile(from);
    if (pile.empty()) return;
    const CardByte card = pile.top();
    const int index = pile.size - 1;
    for (int f : foundations_)
      if (f != from && fitsFoundation(card, p.pile(f))) out.push_back(drag(from, index, f));
    for (int c : columns_)
      if (c != from && fitsColumn(card, p.pile(c))) out.push_back(drag(from, index, c));
  }
  // An empty waste takes the stock's top card; the flag when it did.
  std::uint8_t refillWaste(Position& p) const {
    Pile& waste = p.pile(waste_);
    Pile& stock = p.pile(stock_);
    if (!waste.empty() || stock.empty()) return 0;
    waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
    return kWasteFromStock;
  }

  int stock_ = -1;
  int waste_ = -1;
  std::vector<int> foundations_;
  std::vector<int> columns_;
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<RedAndBlackFamily>(t);
  if (!family->fits(error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kRedAndBlack}, "red_and_black", make);

}  // namespace

}  // namespace solver
