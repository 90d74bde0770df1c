// Pyramid: free cards leave in pairs whose ranks add up to thirteen, kings alone, onto the discard. The
// stock lies face up (its top card pairs at once), turns one card at a time onto the waste, and the
// waste goes back into the stock as long as redeals are left.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kKing = 13;
constexpr int kSlots = 21;
constexpr int kRows = 6;
// The bottom row is never covered.
constexpr int kFirstBottomSlot = 15;

// Undo flags.
constexpr std::uint8_t kCountedRedeal = 1;

class PyramidFamily final : public Family {
 public:
  PyramidFamily(int stock, int waste, int discard, std::vector<int> slots)
      : stock_(stock), waste_(waste), discard_(discard), slots_(std::move(slots)) {
    for (int s = 0; s < kSlots; ++s) covers_.push_back(coversOf(s));
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    // The free cards: the stock's and the waste's tops and the uncovered slots.
    std::vector<int> free;
    if (!p.pile(stock_).empty()) free.push_back(stock_);
    if (!p.pile(waste_).empty()) free.push_back(waste_);
    for (std::size_t s = 0; s < slots_.size(); ++s)
      if (!p.pile(slots_[s]).empty() && slotFree(p, s)) free.push_back(slots_[s]);

    for (int a : free) {
      const Pile& from = p.pile(a);
      const CardByte card = from.top();
      const auto index = static_cast<std::uint8_t>(from.size - 1);
      if (rankOf(card) == kKing) {
        out.push_back(
            Move{Action::kDrag, static_cast<std::uint8_t>(a), index, static_cast<std::uint8_t>(discard_), 1});
        continue;
      }
      // Dropped on its partner, which must be free while the card is lifted: a card may pair with the
      // one it covers. Two free cards pair in both orders (the discard ends in different orders).
      for (std::size_t t = 0; t < p.piles.size(); ++t) {
        const int b = static_cast<int>(t);
        if (b == a || b == discard_ || p.pile(b).empty() || !freeWithout(p, b, a)) continue;
        if (rankOf(p.pile(b).top()) + rankOf(card) != kKing) continue;
        out.push_back(
            Move{Action::kDrag, static_cast<std::uint8_t>(a), index, static_cast<std::uint8_t>(b), 1});
      }
    }
    const Pile& stock = p.pile(stock_);
    if (!stock.empty() && rankOf(stock.top()) != kKing) {
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_), 1});
    }
    if (canRedeal(p)) out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    if (m.action == Action::kTapHolder) {
      Pile& stock = p.pile(stock_);
      Pile& waste = p.pile(waste_);
      // The waste turned over into the stock, which is then turned face up again.
      while (!waste.empty()) stock.push(static_cast<CardByte>(waste.pop() | kFaceUp));
      if (p.redealsLeft > 0) {
        --p.redealsLeft;
        u.flags = kCountedRedeal;
      }
      return u;
    }
    if (m.action == Action::kTapCard) {
      p.pile(waste_).push(static_cast<CardByte>(p.pile(stock_).pop() | kFaceUp));
      return u;
    }
    Pile& discard = p.pile(discard_);
    discard.push(p.pile(m.from).pop());
    // A pair: the dropped card and then its partner.
    if (m.to != discard_) discard.push(p.pile(m.to).pop());
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action == Action::kTapHolder) {
      Pile& stock = p.pile(stock_);
      Pile& waste = p.pile(waste_);
      while (!stock.empty()) waste.push(stock.pop());
      if (u.flags & kCountedRedeal) ++p.redealsLeft;
      return;
    }
    if (m.action == Action::kTapCard) {
      p.pile(stock_).push(p.pile(waste_).pop());
      return;
    }
    Pile& discard = p.pile(discard_);
    if (m.to != discard_) p.pile(m.to).push(discard.pop());
    p.pile(m.from).push(discard.pop());
  }

  bool won(const Position& p) const override { return p.pile(slots_[0]).empty(); }

  std::uint64_t hash(const Position& p) const override {
    // The discard's order never matters; everything else does.
    std::uint64_t key = mix(0x9e7au, static_cast<std::uint64_t>(p.redealsLeft + 2));
    key = mix(key, hashPile(p.pile(stock_)));
    key = mix(key, hashPile(p.pile(waste_)));
    std::uint64_t cleared = 0;
    for (std::size_t s = 0; s < slots_.size(); ++s)
      if (p.pile(slots_[s]).empty()) cleared |= std::uint64_t{1} << s;
    return mix(key, cleared);
  }

  bool forcedMove(const Position& p, Move& out) const override {
    // A free king pairs with nothing: taking it off only uncovers cards.
    MoveList moves;
    legalMoves(p, moves);
    for (const Move& m : moves) {
      if (m.action == Action::kDrag && m.to == discard_) {
        out = m;
        return true;
      }
    }
    return false;
  }

  bool prune(const Position& p, const Move& m, const Move*) const override {
    // Of the two orders of one pair the search tries one; they differ only in the discard's order. A
    // card paired with the card it covers has one order only.
    return m.action == Action::kDrag && m.to != discard_ && m.from > m.to && freeWithout(p, m.to, -1);
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapHolder) return -200;
    if (m.action == Action::kTapCard) return -100;
    int score = 0;
    // Pairs that clear slots come first, and the higher the slot the more it uncovers.
    for (int h : {static_cast<int>(m.from), static_cast<int>(m.to)}) {
      const auto it = std::find(slots_.begin(), slots_.end(), h);
      if (it != slots_.end()) score += 10 + (kSlots - static_cast<int>(it - slots_.begin())) / 3;
    }
    (void)p;
    return score;
  }

  int score(const Position& p) const override {
    int left = 0;
    for (int h : slots_) left += p.pile(h).size;
    return -left * 10;
  }

 private:
  static std::pair<int, int> coversOf(int slot) {
    int rowStart = 0;
    for (int r = 0; r < kRows; ++r) {
      if (slot < rowStart + r + 1) {
        if (r == kRows - 1) return {-1, -1};
        return {slot + r + 1, slot + r + 2};
      }
      rowStart += r + 1;
    }
    return {-1, -1};
  }

  bool slotFree(const Position& p, std::size_t s) const {
    if (static_cast<int>(s) >= kFirstBottomSlot) return true;
    const auto [a, b] = covers_[s];
    return p.pile(slots_[static_cast<std::size_t>(a)]).empty() &&
           p.pile(slots_[static_cast<std::size_t>(b)]).empty();
  }

  // Whether holder h's top card is free when holder `lifted` is taken to be empty (-1: none is).
  bool freeWithout(const Position& p, int h, int lifted) const {
    if (h == stock_ || h == waste_) return true;
    const auto it = std::find(slots_.begin(), slots_.end(), h);
    if (it == slots_.end()) return false;
    const auto s = static_cast<std::size_t>(it - slots_.begin());
    if (static_cast<int>(s) >= kFirstBottomSlot) return true;
    auto empty = [&](int slot) {
      const int holder = slots_[static_cast<std::size_t>(slot)];
      return holder == lifted || p.pile(holder).empty();
    };
    return empty(covers_[s].first) && empty(covers_[s].second);
  }

  // A redeal that changes something: waste cards to turn back, or a count to take down.
  bool canRedeal(const Position& p) const {
    if (p.redealsLeft == 0 || !p.pile(stock_).empty()) return false;
    return !p.pile(waste_).empty() || p.redealsLeft > 0;
  }

  int stock_;
  int waste_;
  int discard_;
  std::vector<int> slots_;
  std::vector<std::pair<int, int>> covers_;
};

std::unique_ptr<Family> makePyramid(const Table& table, std::string& error) {
  const std::vector<int> stocks = table.withRole(roles::kStock);
  const std::vector<int> wastes = table.withRole(roles::kKlondikeWaste);
  const std::vector<int> discards = table.withRole(roles::kFoundation);
  std::vector<int> slots = table.withRole(roles::kTableau);
  if (stocks.size() != 1 || wastes.size() != 1 || discards.size() != 1 || slots.size() != kSlots) {
    error = "the holders are not a Pyramid table";
    return nullptr;
  }
  return std::make_unique<PyramidFamily>(stocks[0], wastes[0], discards[0], std::move(slots));
}

[[maybe_unused]] const bool kRegistered = registerFamily({kPyramid}, "pyramid", makePyramid);

}  // namespace
}  // namespace solver
