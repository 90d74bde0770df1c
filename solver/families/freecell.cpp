// Freecell, Baker's Game, Eight Off, Penguin and Seahaven Towers: every card dealt face up into columns,
// free cells for single cards, four foundations up in suit from a base rank. As our game code has it:
// - a run moves when it is built by the column rule and is no longer than the empty cells plus one
//   (empty columns do not count; Penguin moves any run);
// - columns build down in alternating colours (Freecell), down in suit (the others; Penguin turns the
//   corner, a king on an ace); an empty column takes any card, a king in Seahaven, the rank below the
//   base in Penguin;
// - foundations start at the base rank (the ace; in Penguin the rank of the first card dealt, whose
//   three brothers start on foundations 2 to 4) and turn the corner;
// - single cards go to an empty cell; a foundation's top card may come back to a cell or column.

#include <algorithm>
#include <memory>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {

namespace {

enum class Build { kAlternating, kInSuit, kInSuitAround };
enum class EmptyColumn { kAny, kKing, kBelowBase };

class FreecellRules final : public Family {
 public:
  FreecellRules(const Table& t, Build build, EmptyColumn empty, bool anyRun)
      : beamAfterwards_(t.game == kFreecell),
        build_(build),
        emptyRule_(empty),
        anyRun_(anyRun),
        cells_(t.withRole(roles::kFreeCell)),
        foundations_(t.withRole(roles::kFoundation)),
        columns_(t.withRole(roles::kTableau)) {}

  bool fits(std::string& error) const {
    if (foundations_.size() != 4 || cells_.empty() || columns_.empty()) {
      error = "the game's holders are not cells, four foundations and columns";
      return false;
    }
    return true;
  }

  bool prepare(Position& p, std::string& error) const override {
    // The base rank: the lowest card of the second foundation, else of any foundation, else the first
    // card dealt into the first column (a fresh deal). Only Penguin has a base other than the ace.
    int base = 1;
    if (build_ == Build::kInSuitAround) {
      base = 0;
      if (!p.pile(foundations_[1]).empty()) base = rankOf(p.pile(foundations_[1]).at(0));
      for (int f : foundations_)
        if (!base && !p.pile(f).empty()) base = rankOf(p.pile(f).at(0));
      if (!base && !p.pile(columns_[0]).empty()) base = rankOf(p.pile(columns_[0]).at(0));
      if (!base) base = 1;
    }
    p.counters[0] = base;
    return true;
  }

  bool permutableDeal() const override { return build_ != Build::kInSuitAround; }

  void legalMoves(const Position& p, MoveList& out) const override {
    const int freeCells = emptyCells(p);
    for (int c : cells_)
      if (!p.pile(c).empty()) singleTo(p, c, out);
    for (int f : foundations_)
      if (!p.pile(f).empty()) singleTo(p, f, out);
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty()) continue;
      singleTo(p, c, out);
      for (int i = col.size - 2; i >= 0; --i) {
        if (!buildsOn(col.at(i + 1), col.at(i), p)) break;
        if (!anyRun_ && col.size - i > freeCells + 1) break;
        for (int t : columns_)
          if (t != c && fitsColumn(col.at(i), p.pile(t), p)) out.push_back(drag(c, i, t, col.size - i));
      }
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    for (int k = m.index; k < from.size; ++k) to.push(from.at(k));
    from.size = m.index;
    return {};
  }

  void undo(Position& p, const Move& m, const Undo&) const override {
    Pile& from = p.pile(m.from);
    Pile& to = p.pile(m.to);
    for (int k = to.size - m.count; k < to.size; ++k) from.push(to.at(k));
    to.size = static_cast<std::uint8_t>(to.size - m.count);
  }

  bool won(const Position& p) const override {
    for (int f : foundations_)
      if (p.pile(f).size < 13) return false;
    return true;
  }

  std::vector<std::vector<int>> interchangeable() const override { return {columns_, cells_, foundations_}; }

  bool forcedMove(const Position& p, Move& out) const override {
    auto tryFrom = [&](int h) {
      const Pile& pile = p.pile(h);
      if (pile.empty()) return false;
      const int f = foundationFor(p, pile.top());
      if (f < 0 || !safeHome(p, pile.top())) return false;
      out = drag(h, pile.size - 1, f, 1);
      return true;
    };
    for (int c : cells_)
      if (tryFrom(c)) return true;
    for (int c : columns_)
      if (tryFrom(c)) return true;
    return false;
  }

  bool prune(const Position& p, const Move& m, const Move* previous) const override {
    const bool toCell = isCell(m.to);
    // Empty cells and empty columns are alike: only the first of them is tried.
    if (toCell && m.to != firstEmpty(p, cells_)) return true;
    if (isColumn(m.to) && p.pile(m.to).empty() && m.to != firstEmpty(p, columns_)) return true;
    if (isCell(m.from) && toCell) return true;
    if (isFoundation(m.from) && isFoundation(m.to)) return true;
    // A whole column into an empty one changes nothing.
    if (isColumn(m.from) && isColumn(m.to) && m.index == 0 && p.pile(m.to).empty()) return true;
    // A card that is safe at home is never needed back.
    if (isFoundation(m.from) && safeHome(p, p.pile(m.from).top())) return true;
    // Straight back where it came from.
    if (previous && previous->from == m.to && previous->to == m.from && previous->count == m.count &&
        !isFoundation(m.from))
      return true;
    return false;
  }

  int priority(const Position& p, const Move& m) const override {
    if (isFoundation(m.to)) return 100;
    if (isFoundation(m.from)) return 0;
    const bool emptyTarget = p.pile(m.to).empty();
    if (isCell(m.from)) return emptyTarget ? 40 : 80;
    if (isCell(m.to)) return 10 + (p.pile(m.from).size == 1 ? 5 : 0);
    if (emptyTarget) return 20;
    // Building on a card: the more it uncovers or empties, the better.
    return m.index == 0 ? 70 : 60;
  }

  // Cards home, room to move, and how deep the next cards for home lie buried.
  int score(const Position& p) const override {
    int s = 0;
    int next[4];
    for (int suit = 0; suit < 4; ++suit) next[suit] = homeCount(p, suit) + 1;
    for (int f : foundations_) s += 40 * p.pile(f).size;
    s += 12 * emptyCells(p);
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty()) {
        s += 25;
        continue;
      }
      // From the top down, with the highest rank lying above each card.
      int highestAbove = 0;
      for (int i = col.size - 1; i >= 0; --i) {
        const CardByte card = col.at(i);
        const int rel = (rankOf(card) - p.counters[0] + 13) % 13 + 1;
        // The next card of a suit for home: every card on it is in the way.
        if (rel == next[suitOf(card)]) s -= 6 * (col.size - 1 - i);
        // A higher card lying on it holds it up.
        if (highestAbove > rankOf(card)) s -= 4;
        highestAbove = std::max(highestAbove, rankOf(card));
      }
    }
    return s;
  }
  // Freecell's rare hard deals are won sooner by a narrow beam than by going on best-first (measured
  // over 1,000 deals: every one won, at twice the deals per second). The other games keep best-first,
  // which proves their many lost deals lost by running out of positions.
  SearchStyle style() const override {
    return beamAfterwards_ ? SearchStyle::kBestFirstThenBeam : SearchStyle::kBestFirst;
  }
  std::size_t beamWidth() const override { return 32; }

 private:
  static Move drag(int from, int index, int to, int count) {
    return Move{Action::kDrag, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(index),
                static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(count)};
  }
  static bool has(const std::vector<int>& v, int h) { return std::find(v.begin(), v.end(), h) != v.end(); }
  bool isCell(int h) const { return has(cells_, h); }
  bool isColumn(int h) const { return has(columns_, h); }
  bool isFoundation(int h) const { return has(foundations_, h); }
  static int firstEmpty(const Position& p, const std::vector<int>& holders) {
    for (int h : holders)
      if (p.pile(h).empty()) return h;
    return -1;
  }
  int emptyCells(const Position& p) const {
    int n = 0;
    for (int c : cells_) n += p.pile(c).empty() ? 1 : 0;
    return n;
  }
  static int below(int rank) { return rank == 1 ? 13 : rank - 1; }
  // `card` may lie on `top` in a column.
  bool buildsOn(CardByte card, CardByte top, const Position&) const {
    switch (build_) {
      case Build::kAlternating:
        return colourOf(card) != colourOf(top) && rankOf(top) == rankOf(card) + 1;
      case Build::kInSuit:
        return suitOf(card) == suitOf(top) && rankOf(top) == rankOf(card) + 1;
      case Build::kInSuitAround:
        return suitOf(card) == suitOf(top) && rankOf(card) == below(rankOf(top));
    }
    return false;
  }
  bool fitsColumn(CardByte card, const Pile& col, const Position& p) const {
    if (!col.empty()) return buildsOn(card, col.top(), p);
    switch (emptyRule_) {
      case EmptyColumn::kAny:
        return true;
      case EmptyColumn::kKing:
        return rankOf(card) == 13;
      case EmptyColumn::kBelowBase:
        return rankOf(card) == below(p.counters[0]);
    }
    return false;
  }
  static bool fitsFoundation(CardByte card, const Pile& f, int base) {
    if (f.empty()) return rankOf(card) == base;
    return suitOf(card) == suitOf(f.top()) && rankOf(card) == rankOf(f.top()) % 13 + 1;
  }
  int foundationFor(const Position& p, CardByte card) const {
    for (int f : foundations_)
      if (fitsFoundation(card, p.pile(f), p.counters[0])) return f;
    return -1;
  }
  // How many cards of a suit are home.
  int homeCount(const Position& p, int suit) const {
    for (int f : foundations_)
      if (!p.pile(f).empty() && suitOf(p.pile(f).top()) == suit) return p.pile(f).size;
    return 0;
  }
  // Nothing could ever be built on the card: in-suit columns take only the card below it, which is home
  // already; alternating columns need both lower cards of the other colour home, and the card two below
  // of its own colour (which might want to lie on those).
  bool safeHome(const Position& p, CardByte card) const {
    if (build_ != Build::kAlternating) return true;
    const int r = rankOf(card);
    if (r <= 2) return true;
    for (int other = 0; other < 4; ++other) {
      if (other == suitOf(card)) continue;
      const bool opposite = colourOf(cardOf(other, 1)) != colourOf(card);
      if (homeCount(p, other) < (opposite ? r - 1 : r - 2)) return false;
    }
    return true;
  }
  // The top card alone, to every foundation, cell and column that takes it.
  void singleTo(const Position& p, int from, MoveList& out) const {
    const Pile& pile = p.pile(from);
    const CardByte card = pile.top();
    const int index = pile.size - 1;
    for (int f : foundations_)
      if (f != from && fitsFoundation(card, p.pile(f), p.counters[0])) out.push_back(drag(from, index, f, 1));
    for (int c : cells_)
      if (c != from && p.pile(c).empty()) out.push_back(drag(from, index, c, 1));
    for (int c : columns_)
      if (c != from && fitsColumn(card, p.pile(c), p)) out.push_back(drag(from, index, c, 1));
  }

  bool beamAfterwards_;
  Build build_;
  EmptyColumn emptyRule_;
  bool anyRun_;
  std::vector<int> cells_;
  std::vector<int> foundations_;
  std::vector<int> columns_;
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  std::unique_ptr<FreecellRules> f;
  switch (t.game) {
    case kFreecell:
      f = std::make_unique<FreecellRules>(t, Build::kAlternating, EmptyColumn::kAny, false);
      break;
    case kBakersGame:
    case kEightOff:
      f = std::make_unique<FreecellRules>(t, Build::kInSuit, EmptyColumn::kAny, false);
      break;
    case kSeahavenTowers:
      f = std::make_unique<FreecellRules>(t, Build::kInSuit, EmptyColumn::kKing, false);
      break;
    case kPenguinSolitaire:
      f = std::make_unique<FreecellRules>(t, Build::kInSuitAround, EmptyColumn::kBelowBase, true);
      break;
    default:
      error = "not a Freecell game";
      return nullptr;
  }
  if (!f->fits(error)) return nullptr;
  return f;
}

const bool kRegistered =
    registerFamily({kFreecell, kBakersGame, kEightOff, kPenguinSolitaire, kSeahavenTowers}, "freecell", make);

}  // namespace

}  // namespace solver
