// Spider (4, 1 and 2 suits) and Mrs. Mop: columns built down regardless of suit, runs of one suit move
// together, a finished king-to-ace run leaves for the first empty foundation by itself, and the stock
// deals one card onto every column once none is empty.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kRunLength = 13;
constexpr int kMaxColumns = 13;

// The undo record of a dealt row needs more room than one byte of flags: 64 bits over `saved`.
std::uint64_t loadBits(const Undo& u) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, u.saved, sizeof bits);
  return bits;
}
void storeBits(Undo& u, std::uint64_t bits) {
  std::memcpy(u.saved, &bits, sizeof bits);
}

// Bits of a drag's undo flags.
constexpr std::uint8_t kSourceTurned = 1;
constexpr std::uint8_t kRunLeft = 2;
constexpr std::uint8_t kUncoveredTurned = 4;
// A tap that only turns a face-down top card over.
constexpr std::uint8_t kOnlyTurned = 8;

// Layout of a dealt row's 64 undo bits: per column whether a run left, whether the card under it was
// turned, whether the dealt card had been face up in the stock; then the foundation of each run in order.
constexpr int kRunBits = 0;
constexpr int kTurnBits = 13;
constexpr int kFaceBits = 26;
constexpr int kHomeBits = 39;
constexpr int kHomeWidth = 3;

class SpiderFamily final : public Family {
 public:
  // What the score counts, per card or column.
  struct Weights {
    int home = 40;
    int empty = 30;
    int faceDown = 25;
    // A card on the next higher one of its suit, or of another suit.
    int suited = 12;
    int ranked = 3;
    // The square of the length of the run of one suit on a column's top.
    int topRun = 0;
    // A card of a run of one suit that goes down unbroken from a king at the column's bottom.
    int grounded = 0;
  };

  SpiderFamily(int stock, std::vector<int> foundations, std::vector<int> columns, SearchStyle style,
               Weights weights)
      : stock_(stock),
        foundations_(std::move(foundations)),
        columns_(std::move(columns)),
        style_(style),
        weights_(weights) {}

  void legalMoves(const Position& p, MoveList& out) const override {
    const int n = static_cast<int>(columns_.size());
    for (int c = 0; c < n; ++c) {
      const int h = columns_[static_cast<std::size_t>(c)];
      const Pile& pile = p.pile(h);
      if (pile.empty()) continue;
      // The top card alone, whichever way up; then every longer run of one suit, face up, down from it.
      const int top = pile.size - 1;
      for (int i = top; i >= 0; --i) {
        if (i < top) {
          const CardByte below = pile.at(i);
          const CardByte above = pile.at(i + 1);
          if (!isFaceUp(below) || !isFaceUp(above) || suitOf(below) != suitOf(above) ||
              rankOf(below) != rankOf(above) + 1)
            break;
        }
        const auto count = static_cast<std::uint8_t>(pile.size - i);
        addDrags(p, h, i, count, out);
      }
      // A tap on a face-down top card that no column takes turns it over (a tap that does find a
      // column moves it there, as a drag does).
      if (!isFaceUp(pile.top()) && !anyColumnTakes(p, h, pile.top()))
        out.push_back(
            Move{Action::kTapCard, static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(top), 0, 0});
    }
    // A foundation's top card may be taken back onto a column.
    for (int f : foundations_) {
      const Pile& pile = p.pile(f);
      if (pile.empty()) continue;
      addDrags(p, f, pile.size - 1, 1, out);
    }
    if (stock_ >= 0 && !p.pile(stock_).empty() && canDealRow(p)) {
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(p.pile(stock_).size - 1), 0, 0});
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    if (m.action == Action::kTapCard && m.from == stock_) {
      dealRow(p, u);
      return u;
    }
    if (m.action == Action::kTapCard && m.count == 0) {
      // A face-down top card with nowhere to go is turned over.
      Pile& pile = p.pile(m.from);
      pile.at(pile.size - 1) |= kFaceUp;
      u.flags = kOnlyTurned;
      return u;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    for (int k = 0; k < m.count; ++k) to.push(from.at(from.size - m.count + k));
    from.size = static_cast<std::uint8_t>(from.size - m.count);
    int home = -1;
    bool turned = false;
    if (removeRun(p, m.to, home, turned)) {
      u.flags |= kRunLeft;
      if (turned) u.flags |= kUncoveredTurned;
      u.saved[0] = static_cast<std::int16_t>(home);
    }
    if (isColumn(m.from) && !from.empty() && !isFaceUp(from.top())) {
      from.at(from.size - 1) |= kFaceUp;
      u.flags |= kSourceTurned;
    }
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action == Action::kTapCard && m.from == stock_) {
      undealRow(p, u);
      return;
    }
    if (u.flags & kOnlyTurned) {
      Pile& pile = p.pile(m.from);
      pile.at(pile.size - 1) &= static_cast<CardByte>(~kFaceUp);
      return;
    }
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    if (u.flags & kSourceTurned) from.at(from.size - 1) &= static_cast<CardByte>(~kFaceUp);
    if (u.flags & kRunLeft) restoreRun(p, m.to, u.saved[0], (u.flags & kUncoveredTurned) != 0);
    for (int k = 0; k < m.count; ++k) from.push(to.at(to.size - m.count + k));
    to.size = static_cast<std::uint8_t>(to.size - m.count);
  }

  bool won(const Position& p) const override {
    for (int f : foundations_)
      if (p.pile(f).size < kRunLength) return false;
    return true;
  }

  std::uint64_t hash(const Position& p) const override {
    // The foundations are alike; so are the columns once no row is left to deal (a row is dealt column
    // by column, so their order matters while the stock holds cards).
    std::vector<std::uint64_t> found;
    for (int f : foundations_) found.push_back(hashPile(p.pile(f)));
    std::sort(found.begin(), found.end());
    std::vector<std::uint64_t> cols;
    for (int c : columns_) cols.push_back(hashPile(p.pile(c)));
    const bool stockLeft = stock_ >= 0 && !p.pile(stock_).empty();
    if (!stockLeft) std::sort(cols.begin(), cols.end());
    std::uint64_t key = mix(0x5b1d3u, stock_ >= 0 ? p.pile(stock_).size : 0);
    for (std::uint64_t v : found) key = mix(key, v);
    for (std::uint64_t v : cols) key = mix(key, v);
    return key;
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard && m.from == stock_) return -50;
    if (m.action != Action::kDrag) return 0;
    if (!isColumn(m.from)) return -100;
    const Pile& from = p.pile(m.from);
    const Pile& to = p.pile(m.to);
    const CardByte card = from.at(from.size - m.count);
    int score = 0;
    const int left = from.size - m.count;
    if (left == 0)
      score += 30;
    else if (!isFaceUp(from.at(left - 1)))
      score += 40;
    else if (suitOf(from.at(left - 1)) == suitOf(card) && rankOf(from.at(left - 1)) == rankOf(card) + 1)
      score -= 60;  // breaks a run of one suit
    if (to.empty())
      score -= 20;
    else if (suitOf(to.top()) == suitOf(card))
      score += 50;
    return score;
  }

  int score(const Position& p) const override {
    const Weights& w = weights_;
    int s = 0;
    for (int f : foundations_) s += p.pile(f).size * w.home;
    for (int c : columns_) {
      const Pile& pile = p.pile(c);
      if (pile.empty()) {
        s += w.empty;
        continue;
      }
      // `run`: the length of the run of one suit ending at card i; `grounded`: whether everything from
      // the column's bottom up to card i is one run from a king, which nothing will need to move again.
      int run = 1;
      bool grounded = false;
      for (int i = 0; i < pile.size; ++i) {
        const CardByte card = pile.at(i);
        if (!isFaceUp(card)) {
          s -= w.faceDown;
          continue;
        }
        if (i == 0) {
          grounded = rankOf(card) == 13;
          continue;
        }
        const CardByte below = pile.at(i - 1);
        const bool follows = isFaceUp(below) && rankOf(below) == rankOf(card) + 1;
        const bool suited = follows && suitOf(below) == suitOf(card);
        if (follows) s += suited ? w.suited : w.ranked;
        if (suited) {
          ++run;
          if (grounded) s += w.grounded;
        } else {
          run = 1;
          grounded = false;
        }
      }
      s += w.topRun * run * run;
    }
    if (stock_ >= 0) s -= p.pile(stock_).size * 2;
    return s;
  }

  SearchStyle style() const override { return style_; }

 private:
  bool isColumn(int h) const { return std::find(columns_.begin(), columns_.end(), h) != columns_.end(); }

  // Whether the card (lowest of the moving cards) may go on the column.
  static bool columnTakes(const Pile& column, CardByte card) {
    if (column.empty()) return true;
    return isFaceUp(column.top()) && rankOf(column.top()) == rankOf(card) + 1;
  }

  void addDrags(const Position& p, int from, int index, std::uint8_t count, MoveList& out) const {
    const CardByte card = p.pile(from).at(index);
    for (int t : columns_) {
      if (t == from || !columnTakes(p.pile(t), card)) continue;
      out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(index),
                         static_cast<std::uint8_t>(t), count});
    }
  }

  bool anyColumnTakes(const Position& p, int from, CardByte card) const {
    for (int t : columns_) {
      const Pile& column = p.pile(t);
      if (t != from && !column.empty() && columnTakes(column, card)) return true;
    }
    return false;
  }

  bool canDealRow(const Position& p) const {
    for (int c : columns_) {
      const Pile& pile = p.pile(c);
      if (pile.empty() || !isFaceUp(pile.top())) return false;
    }
    return true;
  }

  // A finished run on the column's top goes to the first empty foundation, and the card it uncovers is
  // turned over. False when there is no run (or no empty foundation).
  bool removeRun(Position& p, int column, int& home, bool& turned) const {
    Pile& pile = p.pile(column);
    if (pile.size < kRunLength) return false;
    const CardByte top = pile.top();
    for (int k = 0; k < kRunLength; ++k) {
      const CardByte card = pile.at(pile.size - 1 - k);
      if (!isFaceUp(card) || suitOf(card) != suitOf(top) || rankOf(card) != 1 + k) return false;
    }
    home = -1;
    for (std::size_t f = 0; f < foundations_.size() && home < 0; ++f)
      if (p.pile(foundations_[f]).empty()) home = static_cast<int>(f);
    if (home < 0) return false;
    Pile& foundation = p.pile(foundations_[static_cast<std::size_t>(home)]);
    // Ace first, so the king ends on top.
    for (int k = 0; k < kRunLength; ++k) foundation.push(pile.pop());
    turned = !pile.empty() && !isFaceUp(pile.top());
    if (turned) pile.at(pile.size - 1) |= kFaceUp;
    return true;
  }

  void restoreRun(Position& p, int column, int home, bool turned) const {
    Pile& pile = p.pile(column);
    if (turned) pile.at(pile.size - 1) &= static_cast<CardByte>(~kFaceUp);
    Pile& foundation = p.pile(foundations_[static_cast<std::size_t>(home)]);
    for (int k = 0; k < kRunLength; ++k) pile.push(foundation.pop());
  }

  void dealRow(Position& p, Undo& u) const {
    Pile& stock = p.pile(stock_);
    std::uint64_t bits = 0;
    int runs = 0;
    int dealt = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (!stock.empty()) {
        const CardByte card = stock.pop();
        if (isFaceUp(card)) bits |= std::uint64_t{1} << (kFaceBits + c);
        p.pile(columns_[c]).push(static_cast<CardByte>(card | kFaceUp));
        ++dealt;
      }
      int home = -1;
      bool turned = false;
      if (removeRun(p, columns_[c], home, turned)) {
        bits |= std::uint64_t{1} << (kRunBits + c);
        if (turned) bits |= std::uint64_t{1} << (kTurnBits + c);
        bits |= static_cast<std::uint64_t>(home) << (kHomeBits + kHomeWidth * runs);
        ++runs;
      }
    }
    u.cards = static_cast<std::uint8_t>(dealt);
    storeBits(u, bits);
  }

  void undealRow(Position& p, const Undo& u) const {
    Pile& stock = p.pile(stock_);
    const std::uint64_t bits = loadBits(u);
    int runs = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c)
      if (bits & (std::uint64_t{1} << (kRunBits + c))) ++runs;
    for (int c = static_cast<int>(columns_.size()) - 1; c >= 0; --c) {
      const auto bit = static_cast<std::size_t>(c);
      if (bits & (std::uint64_t{1} << (kRunBits + bit))) {
        --runs;
        const int home = static_cast<int>((bits >> (kHomeBits + kHomeWidth * runs)) & 7u);
        restoreRun(p, columns_[bit], home, (bits & (std::uint64_t{1} << (kTurnBits + bit))) != 0);
      }
      if (c < u.cards) {
        CardByte card = p.pile(columns_[bit]).pop();
        if (!(bits & (std::uint64_t{1} << (kFaceBits + bit)))) card &= static_cast<CardByte>(~kFaceUp);
        stock.push(card);
      }
    }
  }

  int stock_;
  std::vector<int> foundations_;
  std::vector<int> columns_;
  SearchStyle style_;
  Weights weights_;
};

std::unique_ptr<Family> makeSpider(const Table& table, std::string& error) {
  const std::vector<int> stocks = table.withRole(roles::kStock);
  std::vector<int> foundations = table.withRole(roles::kFoundation);
  std::vector<int> columns = table.withRole(roles::kTableau);
  const bool mrsMop = table.game == kMrsMop;
  const std::size_t wantColumns = mrsMop ? kMaxColumns : 10;
  if (foundations.size() != 8 || columns.size() != wantColumns || (!mrsMop && stocks.size() != 1)) {
    error = "the holders are not a Spider table";
    return nullptr;
  }
  // Measured on the same deals with the same node budget: best-first wins far more one-suit deals,
  // depth-first in the move order more two-suit ones; four suits and Mrs. Mop's thirteen columns need a
  // beam, led by long runs of one suit and empty columns, to get anywhere.
  SearchStyle style = SearchStyle::kBestFirst;
  SpiderFamily::Weights weights;
  if (table.game == kSpider2Suit) style = SearchStyle::kDepthFirst;
  if (table.game == kSpider4Suit || mrsMop) {
    style = SearchStyle::kBeam;
    weights.empty = 100;
    weights.topRun = 2;
    weights.grounded = 5;
    // Measured on a few deals each: Spider's face-down cards weigh more, Mrs. Mop's are all face up and
    // its runs on other suits lead nowhere.
    if (mrsMop) {
      weights.ranked = 0;
    } else {
      weights.faceDown = 40;
      weights.ranked = 2;
    }
  }
  return std::make_unique<SpiderFamily>(mrsMop ? -1 : stocks[0], std::move(foundations), std::move(columns),
                                        style, weights);
}

[[maybe_unused]] const bool kRegistered =
    registerFamily({kSpider4Suit, kSpider1Suit, kSpider2Suit, kMrsMop}, "spider", makeSpider);

}  // namespace
}  // namespace solver
