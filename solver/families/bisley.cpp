// Bisley: thirteen face-up columns whose outer cards move one at a time onto an ace foundation (up in
// suit; an empty one takes any ace), onto the king foundation of their suit (down; an empty one takes
// its king) or onto another column's outer card of the same suit one rank apart. An empty column stays
// empty. Foundation cards may move on as well: to the other foundation of their suit or onto a column.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kSuits = 4;
constexpr int kColumns = 13;
constexpr int kCardsPerSuit = 13;
constexpr int kKing = 13;

class BisleyFamily final : public Family {
 public:
  BisleyFamily(std::vector<int> aceHomes, std::vector<int> kingHomes, std::vector<int> columns)
      : aceHomes_(std::move(aceHomes)), kingHomes_(std::move(kingHomes)), columns_(std::move(columns)) {}

  void legalMoves(const Position& p, MoveList& out) const override {
    for (std::size_t from = 0; from < p.piles.size(); ++from) {
      const Pile& pile = p.pile(static_cast<int>(from));
      if (pile.empty()) continue;
      const CardByte card = pile.top();
      for (int to : targets(p, card)) {
        if (to == static_cast<int>(from)) continue;
        out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(from),
                           static_cast<std::uint8_t>(pile.size - 1), static_cast<std::uint8_t>(to), 1});
      }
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
    for (int i = 0; i < kSuits; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (p.pile(aceHomes_[k]).size + p.pile(kingHomes_[k]).size < kCardsPerSuit) return false;
    }
    return true;
  }

  std::vector<std::vector<int>> interchangeable() const override { return {columns_}; }

  bool forcedMove(const Position& p, Move& out) const override {
    // A column's outer card that a foundation of its suit takes: on the table it could only carry the
    // card one rank above or below of its suit, and each of those can go onto it at home as well (or
    // is home already), since the two foundations of a suit pass cards to each other.
    for (int c : columns_) {
      const Pile& column = p.pile(c);
      if (column.empty()) continue;
      const CardByte card = column.top();
      for (int to : targets(p, card)) {
        if (isColumn(to)) continue;
        out = Move{Action::kDrag, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(column.size - 1),
                   static_cast<std::uint8_t>(to), 1};
        return true;
      }
    }
    return false;
  }

  // The deal sets each ace out on the foundation of its suit.
  bool permutableDeal() const override { return false; }

  bool prune(const Position&, const Move& m, const Move* previous) const override {
    // Straight back: every card lies face up, so that is the position before.
    return previous && previous->from == m.to && previous->to == m.from;
  }

  int priority(const Position& p, const Move& m) const override {
    if (!isColumn(m.to)) return isColumn(m.from) ? 100 : -50;
    if (!isColumn(m.from)) return -100;
    // Moves that leave a card a foundation takes on top.
    const Pile& from = p.pile(m.from);
    int score = 20 - from.size;
    if (from.size >= 2) {
      for (int to : targets(p, from.at(from.size - 2)))
        if (!isColumn(to)) score += 40;
    }
    return score;
  }

 private:
  bool isColumn(int h) const { return std::find(columns_.begin(), columns_.end(), h) != columns_.end(); }

  // Every holder whose rules take this card (its own holder included; callers skip it).
  std::vector<int> targets(const Position& p, CardByte card) const {
    std::vector<int> out;
    for (int a : aceHomes_) {
      const Pile& home = p.pile(a);
      const bool takes = home.empty()
                             ? rankOf(card) == 1
                             : suitOf(home.top()) == suitOf(card) && rankOf(card) == rankOf(home.top()) + 1;
      if (takes) out.push_back(a);
    }
    for (int s = 0; s < kSuits; ++s) {
      if (suitOf(card) != s) continue;
      const Pile& home = p.pile(kingHomes_[static_cast<std::size_t>(s)]);
      const bool takes = home.empty() ? rankOf(card) == kKing
                                      : suitOf(home.top()) == s && rankOf(home.top()) == rankOf(card) + 1;
      if (takes) out.push_back(kingHomes_[static_cast<std::size_t>(s)]);
    }
    for (int c : columns_) {
      const Pile& column = p.pile(c);
      if (column.empty() || suitOf(column.top()) != suitOf(card)) continue;
      if (rankOf(column.top()) == rankOf(card) + 1 || rankOf(column.top()) + 1 == rankOf(card))
        out.push_back(c);
    }
    return out;
  }

  std::vector<int> aceHomes_;
  std::vector<int> kingHomes_;
  std::vector<int> columns_;
};

std::unique_ptr<Family> makeBisley(const Table& table, std::string& error) {
  const std::vector<int> foundations = table.withRole(roles::kFoundation);
  std::vector<int> columns = table.withRole(roles::kTableau);
  if (foundations.size() != 2 * kSuits || columns.size() != kColumns) {
    error = "the holders are not a Bisley table";
    return nullptr;
  }
  std::vector<int> aces(foundations.begin(), foundations.begin() + kSuits);
  std::vector<int> kings(foundations.begin() + kSuits, foundations.end());
  return std::make_unique<BisleyFamily>(std::move(aces), std::move(kings), std::move(columns));
}

[[maybe_unused]] const bool kRegistered = registerFamily({kBisley}, "bisley", makeBisley);

}  // namespace
}  // namespace solver
