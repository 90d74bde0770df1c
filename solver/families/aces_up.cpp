// Aces Up: a column's top card (or the stock's) is thrown onto the discard while another column shows a
// higher card of its suit, aces high; an empty column takes any single card; a tap on the stock deals a
// card onto each column.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/families/stock_columns.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kColumns = 4;
constexpr int kCardsToWin = 48;

// Aces rank above kings.
int pokerRank(CardByte c) {
  return rankOf(c) == 1 ? 14 : rankOf(c);
}

class AcesUpFamily final : public Family {
 public:
  AcesUpFamily(int stock, int discard, std::vector<int> columns)
      : stock_(stock), discard_(discard), columns_(std::move(columns)) {}

  void legalMoves(const Position& p, MoveList& out) const override {
    auto add = [&](int from, int to) {
      out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(from),
                         static_cast<std::uint8_t>(p.pile(from).size - 1), static_cast<std::uint8_t>(to), 1});
    };
    // Sources: the columns' tops and the stock's top card (which stays face down if it goes).
    std::vector<int> sources = columns_;
    sources.push_back(stock_);
    for (int from : sources) {
      const Pile& pile = p.pile(from);
      if (pile.empty()) continue;
      if (outranked(p, from, pile.top(), false) || outrankedWhileLifted(p, from)) add(from, discard_);
      for (int c : columns_)
        if (c != from && p.pile(c).empty()) add(from, c);
    }
    const Pile& stock = p.pile(stock_);
    if (!stock.empty())
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), 0, 0});
  }

  Undo apply(Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return dealOneEach(p, stock_, columns_);
    p.pile(m.to).push(p.pile(m.from).pop());
    return {};
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action == Action::kTapCard) {
      undealOneEach(p, stock_, columns_, u);
      return;
    }
    p.pile(m.from).push(p.pile(m.to).pop());
  }

  bool won(const Position& p) const override { return p.pile(discard_).size >= kCardsToWin; }

  std::uint64_t hash(const Position& p) const override {
    // The discard's order never matters. The columns' order does while the stock deals onto them.
    std::vector<std::uint64_t> cols;
    for (int c : columns_) cols.push_back(hashPile(p.pile(c)));
    if (p.pile(stock_).empty()) std::sort(cols.begin(), cols.end());
    std::uint64_t key = mix(0xace5u, hashPile(p.pile(stock_)));
    for (std::uint64_t v : cols) key = mix(key, v);
    return key;
  }

  bool prune(const Position& p, const Move& m, const Move* previous) const override {
    if (m.action != Action::kDrag) return false;
    if (m.to == discard_) return !outranked(p, m.from, p.pile(m.from).top(), false);
    // A lone column card into an empty column only reorders the columns, which matters for nothing
    // once the stock is empty, and with cards to deal only for where they fall: keep it then.
    if (m.from != stock_ && p.pile(m.from).size == 1 && p.pile(stock_).empty()) return true;
    // Straight back into the column it just left (that column is empty again).
    return previous && previous->action == Action::kDrag && previous->to == m.from &&
           previous->from == m.to && m.from != stock_ && previous->from != stock_;
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return -50;
    if (m.to == discard_) {
      // Discards that uncover something come first.
      return 100 + p.pile(m.from).size;
    }
    return p.pile(m.from).size * 2;
  }

  int score(const Position& p) const override { return p.pile(discard_).size * 10 - p.pile(stock_).size; }

 private:
  // Another column shows a higher card of the same suit.
  bool outranked(const Position& p, int from, CardByte card, bool lifted) const {
    for (int c : columns_) {
      const Pile& column = p.pile(c);
      if (c == from && !lifted) continue;
      // While the card is dragged its own column shows the card under it.
      const int size = c == from ? column.size - 1 : column.size;
      if (size <= 0) continue;
      const CardByte top = column.at(size - 1);
      if (suitOf(top) == suitOf(card) && pokerRank(top) > pokerRank(card)) return true;
    }
    return false;
  }

  // FIXME: the game judges a dragged card against its own column too, where the card under it then
  // shows, so a card lying on a higher card of its suit can be dragged to the discard (a tap refuses
  // it). The generator lists that move, since the game takes it, but the search never makes it, so
  // that no win depends on it.
  bool outrankedWhileLifted(const Position& p, int from) const {
    const Pile& pile = p.pile(from);
    return isColumn(from) && pile.size >= 2 && outranked(p, from, pile.top(), true);
  }
  bool isColumn(int h) const { return std::find(columns_.begin(), columns_.end(), h) != columns_.end(); }

  int stock_;
  int discard_;
  std::vector<int> columns_;
};

std::unique_ptr<Family> makeAcesUp(const Table& table, std::string& error) {
  const std::vector<int> stocks = table.withRole(roles::kStock);
  const std::vector<int> discards = table.withRole(roles::kFoundation);
  std::vector<int> columns = table.withRole(roles::kTableau);
  if (stocks.size() != 1 || discards.size() != 1 || columns.size() != kColumns) {
    error = "the holders are not an Aces Up table";
    return nullptr;
  }
  return std::make_unique<AcesUpFamily>(stocks[0], discards[0], std::move(columns));
}

[[maybe_unused]] const bool kRegistered = registerFamily({kAcesUp}, "aces up", makeAcesUp);

}  // namespace
}  // namespace solver
