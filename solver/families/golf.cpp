// Golf, Golf Around Corner, Tri Peaks and Pyramid Golf: every free layout card goes onto the one waste,
// a rank above or below its top card; a tap on the stock turns one card onto the waste. There is no
// redeal, so the stock only shrinks and the waste's top card is all of it the rules look at.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kKing = 13;
constexpr int kAce = 1;
constexpr int kSlots = 28;

enum class Layout { kColumns, kTriPeaks, kPyramid };

// The two slots covering a slot, or -1s for one nothing covers.
struct Covers {
  int first = -1;
  int second = -1;
};

Covers triPeaksCovers(int slot) {
  static constexpr int kUpper[9][2] = {{3, 4},   {5, 6},   {7, 8},   {9, 10}, {10, 11},
                                       {12, 13}, {13, 14}, {15, 16}, {16, 17}};
  if (slot < 0 || slot >= 18) return {};
  if (slot < 9) return {kUpper[slot][0], kUpper[slot][1]};
  return {slot + 9, slot + 10};
}

// Seven rows of 1 to 7 slots: slot k of row r lies under k + r + 1 and k + r + 2.
Covers pyramidCovers(int slot) {
  constexpr int kRows = 7;
  int rowStart = 0;
  for (int r = 0; r < kRows; ++r) {
    if (slot < rowStart + r + 1) {
      if (r == kRows - 1) return {};
      return {slot + r + 1, slot + r + 2};
    }
    rowStart += r + 1;
  }
  return {};
}

class GolfFamily final : public Family {
 public:
  GolfFamily(Layout layout, bool aroundCorner, int stock, int waste, std::vector<int> layoutHolders)
      : layout_(layout),
        aroundCorner_(aroundCorner),
        stock_(stock),
        waste_(waste),
        piles_(std::move(layoutHolders)) {
    if (layout_ == Layout::kColumns) return;
    for (int s = 0; s < kSlots; ++s) {
      const Covers c = layout_ == Layout::kTriPeaks ? triPeaksCovers(s) : pyramidCovers(s);
      covers_.push_back(c);
    }
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    const Pile& waste = p.pile(waste_);
    if (!waste.empty()) {
      for (std::size_t i = 0; i < piles_.size(); ++i) {
        const int h = piles_[i];
        const Pile& pile = p.pile(h);
        if (pile.empty() || !free(p, i) || !wasteTakes(waste.top(), pile.top())) continue;
        out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(h),
                           static_cast<std::uint8_t>(pile.size - 1), static_cast<std::uint8_t>(waste_), 1});
      }
    }
    const Pile& stock = p.pile(stock_);
    if (!stock.empty())
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_), 1});
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    const CardByte card = p.pile(m.from).pop();
    u.flags = card;
    p.pile(waste_).push(static_cast<CardByte>(card | kFaceUp));
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    p.pile(waste_).pop();
    p.pile(m.from).push(u.flags);
  }

  bool won(const Position& p) const override {
    for (int h : piles_)
      if (!p.pile(h).empty()) return false;
    return true;
  }

  std::uint64_t hash(const Position& p) const override {
    // The rules read ranks only, and of the waste only its top card; the stock is known from its size.
    std::vector<std::uint64_t> layout;
    for (int h : piles_) layout.push_back(rankKey(p.pile(h)));
    if (layout_ == Layout::kColumns) std::sort(layout.begin(), layout.end());
    const Pile& waste = p.pile(waste_);
    std::uint64_t key = mix(0x901fu, p.pile(stock_).size);
    key = mix(key, waste.empty() ? 0 : static_cast<std::uint64_t>(rankOf(waste.top())));
    for (std::uint64_t v : layout) key = mix(key, v);
    return key;
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action != Action::kDrag) return -100;
    // Prefer the card that keeps the chain going: how many free cards it could be followed by.
    const CardByte card = p.pile(m.from).top();
    int follow = 0;
    for (std::size_t i = 0; i < piles_.size(); ++i) {
      const Pile& pile = p.pile(piles_[i]);
      if (piles_[i] != m.from && !pile.empty() && free(p, i) && wasteTakes(card, pile.top())) ++follow;
    }
    // Cards that cover others open the layout.
    int depth = 0;
    if (layout_ == Layout::kColumns) depth = p.pile(m.from).size;
    return follow * 4 + depth;
  }

  int score(const Position& p) const override {
    int left = 0;
    for (int h : piles_) left += p.pile(h).size;
    return -left * 10 + p.pile(stock_).size;
  }

 private:
  static std::uint64_t rankKey(const Pile& pile) {
    std::uint64_t key = 0x7u + pile.size;
    for (int i = 0; i < pile.size; ++i) key = mix(key, static_cast<std::uint64_t>(rankOf(pile.at(i))));
    return key;
  }

  bool free(const Position& p, std::size_t i) const {
    if (layout_ == Layout::kColumns) return true;
    const Covers c = covers_[i];
    auto empty = [&](int s) { return s < 0 || p.pile(piles_[static_cast<std::size_t>(s)]).empty(); };
    return empty(c.first) && empty(c.second);
  }

  bool wasteTakes(CardByte top, CardByte card) const {
    const int a = rankOf(top);
    const int c = rankOf(card);
    const bool cornerPair = (c == kKing && a == kAce) || (c == kAce && a == kKing);
    if (aroundCorner_) {
      if (cornerPair) return true;
    } else if (cornerPair || a == kKing) {
      return false;
    }
    return a - c == 1 || c - a == 1;
  }

  Layout layout_;
  bool aroundCorner_;
  int stock_;
  int waste_;
  std::vector<int> piles_;
  std::vector<Covers> covers_;
};

std::unique_ptr<Family> makeGolf(const Table& table, std::string& error) {
  const std::vector<int> stocks = table.withRole(roles::kStock);
  const std::vector<int> wastes = table.withRole(roles::kCanfieldWaste);
  std::vector<int> layout = table.withRole(roles::kTableau);
  const Layout kind = table.game == kTriPeaks      ? Layout::kTriPeaks
                      : table.game == kPyramidGolf ? Layout::kPyramid
                                                   : Layout::kColumns;
  const std::size_t want = kind == Layout::kColumns ? 7 : kSlots;
  if (stocks.size() != 1 || wastes.size() != 1 || layout.size() != want) {
    error = "the holders are not a Golf table";
    return nullptr;
  }
  const bool around = table.game != kGolf;
  return std::make_unique<GolfFamily>(kind, around, stocks[0], wastes[0], std::move(layout));
}

[[maybe_unused]] const bool kRegistered =
    registerFamily({kGolf, kGolfAroundCorner, kTriPeaks, kPyramidGolf}, "golf", makeGolf);

}  // namespace
}  // namespace solver
