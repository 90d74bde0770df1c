// Gaps and Montana: 48 cards in four rows of thirteen cells with four gaps. A gap takes the card of the
// same suit one rank above its left neighbour (never right of a king); a gap in the first column takes
// a two. A re-deal gathers every card not yet in its row's finished run and deals them back, leaving one
// gap after each run.
//
// Montana's re-deal shuffles the gathered cards, which no search can foresee: the solver never re-deals
// Montana, so a Montana win it reports needs no re-deal, and an exhausted Montana search only shows that
// no such win exists.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kRows = 4;
constexpr int kColumns = 13;
constexpr int kCells = kRows * kColumns;
constexpr int kGapCount = 4;
constexpr int kKing = 13;
constexpr int kGapBits = 6;

// Undo flags of a re-deal.
constexpr std::uint8_t kCountedRedeal = 1;

class GapsFamily final : public Family {
 public:
  GapsFamily(bool montana, int stock, std::vector<int> cells)
      : montana_(montana), stock_(stock), cells_(std::move(cells)) {}

  void legalMoves(const Position& p, MoveList& out) const override {
    for (int u = 0; u < kCells; ++u) {
      if (!cell(p, u).empty()) continue;
      // The gap's wanted card: a two in the first column, else the card after its left neighbour.
      int wantSuit = -1;
      int wantRank = 2;
      if (u % kColumns != 0) {
        const Pile& left = cell(p, u - 1);
        if (left.empty() || rankOf(left.top()) == kKing) continue;
        wantSuit = suitOf(left.top());
        wantRank = rankOf(left.top()) + 1;
      }
      for (int c = 0; c < kCells; ++c) {
        const Pile& from = cell(p, c);
        if (from.empty() || rankOf(from.top()) != wantRank) continue;
        if (wantSuit >= 0 && suitOf(from.top()) != wantSuit) continue;
        out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(cells_[static_cast<std::size_t>(c)]),
                           static_cast<std::uint8_t>(from.size - 1),
                           static_cast<std::uint8_t>(cells_[static_cast<std::size_t>(u)]), 1});
      }
    }
    if (p.redealsLeft != 0)
      out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
  }

  Undo apply(Position& p, const Move& m) const override {
    if (m.action == Action::kTapHolder) return redeal(p);
    p.pile(m.to).push(p.pile(m.from).pop());
    return {};
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action == Action::kTapHolder) {
      unredeal(p, u);
      return;
    }
    p.pile(m.from).push(p.pile(m.to).pop());
  }

  bool won(const Position& p) const override {
    for (int r = 0; r < kRows; ++r)
      if (prefix(p, r) < kColumns - 1) return false;
    return true;
  }

  bool prune(const Position&, const Move& m, const Move*) const override { return resultIsChance(m); }
  bool resultIsChance(const Move& m) const override { return montana_ && m.action == Action::kTapHolder; }
  bool lossIsProof() const override { return !montana_; }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapHolder) return -1000;
    const int to = cellIndex(m.to);
    const int from = cellIndex(m.from);
    const int row = to / kColumns;
    int score = 0;
    // Extending a row's finished run is progress that lasts.
    if (to % kColumns == prefix(p, row)) score += 100;
    // Taking a card out of a finished run undoes progress.
    if (from % kColumns < prefix(p, from / kColumns)) score -= 200;
    // A gap opened right of a king is dead.
    if (from % kColumns != 0 && !cell(p, from - 1).empty() && rankOf(cell(p, from - 1).top()) == kKing)
      score -= 30;
    return score;
  }

  int score(const Position& p) const override {
    int s = 0;
    for (int r = 0; r < kRows; ++r) s += prefix(p, r) * 20;
    // Cards sitting right after their predecessor of the same suit, anywhere.
    for (int c = 1; c < kCells; ++c) {
      if (c % kColumns == 0) continue;
      const Pile& a = cell(p, c - 1);
      const Pile& b = cell(p, c);
      if (!a.empty() && !b.empty() && suitOf(a.top()) == suitOf(b.top()) &&
          rankOf(b.top()) == rankOf(a.top()) + 1)
        s += 3;
    }
    return s + p.redealsLeft * 5;
  }

  SearchStyle style() const override { return SearchStyle::kDepthFirst; }

  std::string chanceNote() const override {
    if (!montana_) return {};
    return "Montana's re-deal shuffles: the solver never re-deals, so its wins need no re-deal and an "
           "exhausted search only shows that no win without a re-deal exists";
  }

 private:
  const Pile& cell(const Position& p, int i) const { return p.pile(cells_[static_cast<std::size_t>(i)]); }
  Pile& cell(Position& p, int i) const { return p.pile(cells_[static_cast<std::size_t>(i)]); }
  int cellIndex(int holder) const { return holder - cells_[0]; }

  // The row's finished run: a two in its first cell and that suit's next ranks without a break.
  int prefix(const Position& p, int row) const {
    const Pile& first = cell(p, row * kColumns);
    if (first.empty() || rankOf(first.top()) != 2) return 0;
    const int suit = suitOf(first.top());
    int length = 1;
    while (length < kColumns) {
      const Pile& c = cell(p, row * kColumns + length);
      if (c.empty() || suitOf(c.top()) != suit || rankOf(c.top()) != 2 + length) break;
      ++length;
    }
    return length;
  }

  // Every card outside the finished runs, in cell order, is dealt back in the same order into the
  // cells after each run's gap (Gaps' re-deal keeps their order: gathered, turned over, dealt from the
  // top). The four old gaps are kept in the undo record.
  Undo redeal(Position& p) const {
    Undo u;
    --p.redealsLeft;
    u.flags = kCountedRedeal;
    std::array<int, kRows> run{};
    for (int r = 0; r < kRows; ++r) run[static_cast<std::size_t>(r)] = prefix(p, r);
    std::vector<CardByte> gathered;
    std::uint64_t gaps = 0;
    int gapCount = 0;
    for (int i = 0; i < kCells; ++i) {
      if (i % kColumns < run[static_cast<std::size_t>(i / kColumns)]) continue;
      Pile& c = cell(p, i);
      if (c.empty()) {
        if (gapCount < kGapCount) gaps |= static_cast<std::uint64_t>(i) << (kGapBits * gapCount);
        ++gapCount;
        continue;
      }
      gathered.push_back(static_cast<CardByte>(c.pop() | kFaceUp));
    }
    std::size_t next = 0;
    for (int r = 0; r < kRows; ++r) {
      for (int col = run[static_cast<std::size_t>(r)] + 1; col < kColumns && next < gathered.size(); ++col)
        cell(p, r * kColumns + col).push(gathered[next++]);
    }
    u.cards = static_cast<std::uint8_t>(gapCount);
    for (int k = 0; k < 4; ++k) u.saved[k] = static_cast<std::int16_t>((gaps >> (16 * k)) & 0xffffu);
    return u;
  }

  void unredeal(Position& p, const Undo& u) const {
    if (u.flags & kCountedRedeal) ++p.redealsLeft;
    std::uint64_t gaps = 0;
    for (int k = 0; k < 4; ++k)
      gaps |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(u.saved[k])) << (16 * k);
    std::array<bool, kCells> wasGap{};
    for (int k = 0; k < u.cards && k < kGapCount; ++k) wasGap[(gaps >> (kGapBits * k)) & 63u] = true;
    std::array<int, kRows> run{};
    for (int r = 0; r < kRows; ++r) run[static_cast<std::size_t>(r)] = prefix(p, r);
    std::vector<CardByte> dealt;
    for (int i = 0; i < kCells; ++i) {
      if (i % kColumns < run[static_cast<std::size_t>(i / kColumns)]) continue;
      Pile& c = cell(p, i);
      if (!c.empty()) dealt.push_back(c.pop());
    }
    std::size_t next = 0;
    for (int i = 0; i < kCells && next < dealt.size(); ++i) {
      if (i % kColumns < run[static_cast<std::size_t>(i / kColumns)] || wasGap[static_cast<std::size_t>(i)])
        continue;
      cell(p, i).push(dealt[next++]);
    }
  }

  bool montana_;
  int stock_;
  std::vector<int> cells_;
};

std::unique_ptr<Family> makeGaps(const Table& table, std::string& error) {
  const std::vector<int> stocks = table.withRole(roles::kStock);
  std::vector<int> cells = table.withRole(roles::kTableau);
  bool ok = stocks.size() == 1 && cells.size() == kCells;
  for (std::size_t i = 1; ok && i < cells.size(); ++i) ok = cells[i] == cells[i - 1] + 1;
  if (!ok) {
    error = "the holders are not a Gaps table";
    return nullptr;
  }
  return std::make_unique<GapsFamily>(table.game == kMontana, stocks[0], std::move(cells));
}

[[maybe_unused]] const bool kRegistered = registerFamily({kGaps, kMontana}, "gaps", makeGaps);

}  // namespace
}  // namespace solver
