// Beleaguered Castle and Fortress: a row's outer card moves alone, onto a foundation (up in suit from
// the ace) or onto another row's outer card one rank higher (any suit in Beleaguered Castle, the same
// suit in Fortress); an empty row takes any card. A foundation's top card may come back onto a row.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kFoundations = 4;
constexpr int kCardsPerSuit = 13;

class CastleFamily final : public Family {
 public:
  CastleFamily(bool fortress, std::vector<int> foundations, std::vector<int> rows)
      : fortress_(fortress), foundations_(std::move(foundations)), rows_(std::move(rows)) {}

  void legalMoves(const Position& p, MoveList& out) const override {
    auto add = [&](int from, int to) {
      out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(from),
                         static_cast<std::uint8_t>(p.pile(from).size - 1), static_cast<std::uint8_t>(to), 1});
    };
    for (int from : holders()) {
      const Pile& pile = p.pile(from);
      if (pile.empty()) continue;
      const CardByte card = pile.top();
      for (int f : foundations_)
        if (f != from && foundationTakes(p.pile(f), card)) add(from, f);
      for (int r : rows_)
        if (r != from && rowTakes(p.pile(r), card)) add(from, r);
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    p.pile(m.to).push(p.pile(m.from).pop());
    return {};
  }

  void undo(Position& p, const Move& m, const Undo&) const override {
    p.pile(m.from).push(p.pile(m.to).pop());
  }

  bool won(const Position& p) const override {
    for (int f : foundations_)
      if (p.pile(f).size < kCardsPerSuit) return false;
    return true;
  }

  std::vector<std::vector<int>> interchangeable() const override { return {foundations_, rows_}; }

  bool forcedMove(const Position& p, Move& out) const override {
    // A row's outer card goes home without branching when nothing left on the table could ever want
    // it: in Fortress (same-suit rows) only the card one rank lower of its suit could lie on it, and
    // that one is home already; in Beleaguered Castle when every card one rank lower is home.
    int lowest = kCardsPerSuit;
    for (int f : foundations_) lowest = std::min<int>(lowest, p.pile(f).size);
    for (int r : rows_) {
      const Pile& row = p.pile(r);
      if (row.empty()) continue;
      const CardByte card = row.top();
      if (!fortress_ && rankOf(card) > 2 && lowest < rankOf(card) - 1) continue;
      for (int f : foundations_) {
        if (!foundationTakes(p.pile(f), card)) continue;
        out = Move{Action::kDrag, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(row.size - 1),
                   static_cast<std::uint8_t>(f), 1};
        return true;
      }
    }
    return false;
  }

  bool prune(const Position& p, const Move& m, const Move* previous) const override {
    // Straight back where it came from: every card lies face up, so that is the position before.
    if (previous && previous->from == m.to && previous->to == m.from) return true;
    // An ace from one foundation to an empty one changes nothing but the foundations' order; so does a
    // lone card moved into an empty row for the rows.
    if (isFoundation(m.from) && isFoundation(m.to)) return true;
    if (!isRow(m.to) || !p.pile(m.to).empty()) return false;
    if (isRow(m.from) && p.pile(m.from).size == 1) return true;
    // The empty rows are alike: one of them is enough.
    for (int r : rows_) {
      if (r == m.to) break;
      if (p.pile(r).empty() && r != m.from) return true;
    }
    return false;
  }

  // A guide for the best-first search: cards home, built sequences, empty rows, and how deep the next
  // card each foundation wants lies buried.
  int score(const Position& p) const override {
    int s = 0;
    std::vector<int> wanted(4, 1);
    for (int f : foundations_) {
      const Pile& home = p.pile(f);
      s += home.size * 100;
      if (!home.empty()) wanted[static_cast<std::size_t>(suitOf(home.top()))] = rankOf(home.top()) + 1;
    }
    for (int r : rows_) {
      const Pile& row = p.pile(r);
      if (row.empty()) s += 60;
      for (int i = 0; i < row.size; ++i) {
        const CardByte card = row.at(i);
        if (i > 0 && rowBuilds(row.at(i - 1), card)) s += 12;
        if (rankOf(card) == wanted[static_cast<std::size_t>(suitOf(card))]) s -= 8 * (row.size - 1 - i);
      }
    }
    return s;
  }

  SearchStyle style() const override { return SearchStyle::kBestFirst; }
  // Beleaguered Castle's deal sets the aces out on the foundations.
  bool permutableDeal() const override { return fortress_; }

  int priority(const Position& p, const Move& m) const override {
    if (isFoundation(m.to)) return 100;
    if (isFoundation(m.from)) return -100;
    const Pile& from = p.pile(m.from);
    int score = 0;
    if (p.pile(m.to).empty()) score -= 30;
    // Short rows empty sooner.
    score += 20 - from.size;
    // Uncovering a card that goes home next.
    if (from.size >= 2) {
      const CardByte under = from.at(from.size - 2);
      for (int f : foundations_)
        if (foundationTakes(p.pile(f), under)) score += 40;
    }
    return score;
  }

 private:
  std::vector<int> holders() const {
    std::vector<int> all = rows_;
    all.insert(all.end(), foundations_.begin(), foundations_.end());
    return all;
  }
  bool isRow(int h) const { return std::find(rows_.begin(), rows_.end(), h) != rows_.end(); }
  bool isFoundation(int h) const {
    return std::find(foundations_.begin(), foundations_.end(), h) != foundations_.end();
  }

  static bool foundationTakes(const Pile& foundation, CardByte card) {
    if (foundation.empty()) return rankOf(card) == 1;
    return suitOf(foundation.top()) == suitOf(card) && rankOf(card) == rankOf(foundation.top()) + 1;
  }

  bool rowBuilds(CardByte outer, CardByte card) const {
    if (fortress_ && suitOf(outer) != suitOf(card)) return false;
    return rankOf(outer) == rankOf(card) + 1;
  }
  bool rowTakes(const Pile& row, CardByte card) const { return row.empty() || rowBuilds(row.top(), card); }

  bool fortress_;
  std::vector<int> foundations_;
  std::vector<int> rows_;
};

std::unique_ptr<Family> makeCastle(const Table& table, std::string& error) {
  std::vector<int> foundations = table.withRole(roles::kFoundation);
  std::vector<int> rows = table.withRole(roles::kTableau);
  const bool fortress = table.game == kFortress;
  if (foundations.size() != kFoundations || rows.size() != (fortress ? 10u : 8u)) {
    error = "the holders are not a Beleaguered Castle table";
    return nullptr;
  }
  return std::make_unique<CastleFamily>(fortress, std::move(foundations), std::move(rows));
}

[[maybe_unused]] const bool kRegistered =
    registerFamily({kBeleagueredCastle, kFortress}, "castle", makeCastle);

}  // namespace
}  // namespace solver
