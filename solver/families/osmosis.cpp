// Osmosis and Osmosis by the Book: cards go from the reserves' tops and the waste onto four foundation
// rows. The first row (the highest on screen) takes its suit in any order; another row takes a card of
// its own suit (an empty one a card of the first row's rank) whose rank already lies in its reference
// row: the first row in Osmosis, the row just above in Osmosis by the Book. The stock turns one card
// (three in Osmosis by the Book) onto the waste; Osmosis never redeals, the book's game always may.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kReserves = 4;
constexpr int kRows = 4;
// The row started by the deal, the last of the rows in holder order.
constexpr int kFirstRow = 3;
constexpr int kCardsPerSuit = 13;
// The first row's suit and rank, in the position's counters.
constexpr int kBaseSuit = 0;
constexpr int kBaseRank = 1;

// Undo flags.
constexpr std::uint8_t kTurnedUp = 1;
constexpr std::uint8_t kCountedRedeal = 2;
// A tap on the stock: which of the turned cards had been face up, from bit 4.
constexpr int kFaceShift = 4;

class OsmosisFamily final : public Family {
 public:
  OsmosisFamily(bool book, int stock, int waste, std::vector<int> reserves, std::vector<int> rows)
      : book_(book), stock_(stock), waste_(waste), reserves_(std::move(reserves)), rows_(std::move(rows)) {}

  bool prepare(Position& p, std::string& error) const override {
    const Pile& first = p.pile(rows_[kFirstRow]);
    if (first.empty()) {
      error = "the first foundation row is empty";
      return false;
    }
    p.counters[kBaseSuit] = suitOf(first.at(0));
    p.counters[kBaseRank] = rankOf(first.at(0));
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    std::vector<int> sources = reserves_;
    sources.push_back(waste_);
    for (int from : sources) {
      const Pile& pile = p.pile(from);
      if (pile.empty()) continue;
      for (int r = 0; r < kRows; ++r) {
        if (!rowTakes(p, r, pile.top())) continue;
        out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(from),
                           static_cast<std::uint8_t>(pile.size - 1),
                           static_cast<std::uint8_t>(rows_[static_cast<std::size_t>(r)]), 1});
      }
    }
    const Pile& stock = p.pile(stock_);
    if (!stock.empty()) {
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_), 1});
    } else if (redealAllowed(p) && (!p.pile(waste_).empty() || p.redealsLeft > 0)) {
      out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    if (m.action == Action::kTapHolder) {
      // The waste turned over onto the stock: order reversed, every card turned.
      while (!waste.empty()) stock.push(static_cast<CardByte>(waste.pop() ^ kFaceUp));
      if (p.redealsLeft > 0) {
        --p.redealsLeft;
        u.flags |= kCountedRedeal;
      }
      return u;
    }
    if (m.action == Action::kTapCard) {
      int turned = 0;
      for (; turned < turnCount() && !stock.empty(); ++turned) {
        const CardByte card = stock.pop();
        if (isFaceUp(card)) u.flags |= static_cast<std::uint8_t>(1u << (kFaceShift + turned));
        waste.push(static_cast<CardByte>(card | kFaceUp));
      }
      u.cards = static_cast<std::uint8_t>(turned);
      return u;
    }
    Pile& from = p.pile(m.from);
    p.pile(m.to).push(from.pop());
    if (!from.empty() && !isFaceUp(from.top())) {
      from.at(from.size - 1) |= kFaceUp;
      u.flags |= kTurnedUp;
    }
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    Pile& stock = p.pile(stock_);
    Pile& waste = p.pile(waste_);
    if (m.action == Action::kTapHolder) {
      while (!stock.empty()) waste.push(static_cast<CardByte>(stock.pop() ^ kFaceUp));
      if (u.flags & kCountedRedeal) ++p.redealsLeft;
      return;
    }
    if (m.action == Action::kTapCard) {
      for (int k = u.cards - 1; k >= 0; --k) {
        CardByte card = waste.pop();
        if (!(u.flags & (1u << (kFaceShift + k)))) card &= static_cast<CardByte>(~kFaceUp);
        stock.push(card);
      }
      return;
    }
    Pile& from = p.pile(m.from);
    if (u.flags & kTurnedUp) from.at(from.size - 1) &= static_cast<CardByte>(~kFaceUp);
    from.push(p.pile(m.to).pop());
  }

  bool won(const Position& p) const override {
    for (int r : rows_)
      if (p.pile(r).size < kCardsPerSuit) return false;
    return true;
  }

  std::uint64_t hash(const Position& p) const override {
    // The reserves are alike. A row's rules read only which ranks it holds and its suit, so a row is
    // keyed by the set of its cards; in Osmosis the three rows that refer to the first are alike too.
    std::vector<std::uint64_t> reserves;
    for (int r : reserves_) reserves.push_back(hashPile(p.pile(r)));
    std::sort(reserves.begin(), reserves.end());
    std::vector<std::uint64_t> rows;
    for (int r : rows_) rows.push_back(cardSet(p.pile(r)));
    if (!book_) std::sort(rows.begin(), rows.begin() + kFirstRow);
    std::uint64_t key = mix(0x05u, static_cast<std::uint64_t>(p.redealsLeft + 2));
    key = mix(key, hashPile(p.pile(stock_)));
    key = mix(key, hashPile(p.pile(waste_)));
    for (std::uint64_t v : reserves) key = mix(key, v);
    for (std::uint64_t v : rows) key = mix(key, v);
    return key;
  }

  bool forcedMove(const Position& p, Move& out) const override {
    // A card put on a row only widens what may follow (rows hold more ranks; the reserve shows its
    // next card), so taking it from a reserve is never worse than anything else. In Osmosis, with one
    // card turned at a time and no redeal, the same holds for the waste's top card, and an empty row
    // started by the one card that can start it is as good as any other empty row (they are alike).
    MoveList moves;
    legalMoves(p, moves);
    for (const Move& m : moves) {
      if (m.action != Action::kDrag) continue;
      const bool fromWaste = m.from == waste_;
      if (fromWaste && book_) continue;
      if (book_ && p.pile(m.to).empty()) continue;
      out = m;
      return true;
    }
    return false;
  }

  int priority(const Position&, const Move& m) const override {
    if (m.action == Action::kDrag) return 10;
    return m.action == Action::kTapCard ? 0 : -10;
  }

  int score(const Position& p) const override {
    int placed = 0;
    for (int r : rows_) placed += p.pile(r).size;
    return placed;
  }

 private:
  int turnCount() const { return book_ ? 3 : 1; }
  // One bit per serial: one pack, so a row's cards as a set.
  static std::uint64_t cardSet(const Pile& pile) {
    std::uint64_t bits = 0;
    for (int i = 0; i < pile.size; ++i) bits |= std::uint64_t{1} << (serialOf(pile.at(i)) - 1);
    return bits;
  }
  bool redealAllowed(const Position& p) const {
    return (p.redealsLeft == -1 || p.redealsLeft > 0) && p.pile(stock_).empty();
  }

  bool rowHoldsRank(const Position& p, int r, int rank) const {
    const Pile& row = p.pile(rows_[static_cast<std::size_t>(r)]);
    for (int i = 0; i < row.size; ++i)
      if (rankOf(row.at(i)) == rank) return true;
    return false;
  }

  bool rowTakes(const Position& p, int r, CardByte card) const {
    if (r == kFirstRow) return suitOf(card) == p.counters[kBaseSuit];
    const int reference = book_ ? r + 1 : kFirstRow;
    if (!rowHoldsRank(p, reference, rankOf(card))) return false;
    const Pile& row = p.pile(rows_[static_cast<std::size_t>(r)]);
    return row.empty() ? rankOf(card) == p.counters[kBaseRank] : suitOf(card) == suitOf(row.top());
  }

  bool book_;
  int stock_;
  int waste_;
  std::vector<int> reserves_;
  std::vector<int> rows_;
};

std::unique_ptr<Family> makeOsmosis(const Table& table, std::string& error) {
  const std::vector<int> stocks = table.withRole(roles::kStock);
  const std::vector<int> wastes = table.withRole(roles::kKlondikeWaste);
  std::vector<int> reserves = table.withRole(roles::kTableau);
  std::vector<int> rows = table.withRole(roles::kFoundation);
  if (stocks.size() != 1 || wastes.size() != 1 || reserves.size() != kReserves || rows.size() != kRows) {
    error = "the holders are not an Osmosis table";
    return nullptr;
  }
  return std::make_unique<OsmosisFamily>(table.game == kOsmosisByTheBook, stocks[0], wastes[0],
                                         std::move(reserves), std::move(rows));
}

[[maybe_unused]] const bool kRegistered =
    registerFamily({kOsmosis, kOsmosisByTheBook}, "osmosis", makeOsmosis);

}  // namespace
}  // namespace solver
