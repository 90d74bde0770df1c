// Texas Patience and Texas Fury: two packs, ten columns down in alternating colours onto face-up cards,
// kings on empty columns, eight foundations up in suit from the ace, a fanned row of face-up reserve
// cards, and a stock whose tap deals one card face up onto each column from the left (no redeal).
// What our game takes:
// - only the reserve row's last card plays;
// - Texas Patience lifts any run from a face-up card of a column (the cards above need not follow);
//   Texas Fury only runs built down in alternating colours, and plays reserve cards to the foundations only;
// - a single top card (a column's, the reserve's, a foundation's) goes to a foundation or a column;
//   runs go to columns only;
// - the card left on top of a column turns face up.

#include <memory>
#include <vector>

#include "game/tw_games.h"
#include "solver/families/klondike_rules.h"
#include "solver/families/stock_columns.h"

namespace solver {

namespace {

constexpr int kColumns = 10;

class TexasFamily final : public KlondikeRules {
 public:
  TexasFamily(const Table& t, bool fury) : KlondikeRules(t, 0, 0), fury_(fury) {}

  bool fitsTable(const Table& t, std::string& error) const {
    if (stock_ < 0 || waste_ < 0 || foundations_.size() != 8 || columns_.size() != kColumns) {
      error = "the game's holders are not a stock, a reserve row, eight foundations and ten columns";
      return false;
    }
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    addStockDeal(p, stock_, kColumns, out);
    const Pile& reserve = p.pile(waste_);
    if (!reserve.empty()) {
      if (fury_) {
        const CardByte card = reserve.top();
        for (int f : foundations_)
          if (fitsFoundation(card, p.pile(f))) out.push_back(drag(waste_, reserve.size - 1, f, 1));
      } else {
        singleTo(p, waste_, reserve.size - 1, out);
      }
    }
    for (int f : foundations_)
      if (!p.pile(f).empty()) singleTo(p, f, p.pile(f).size - 1, out);
    for (int c : columns_) {
      if (p.pile(c).empty()) continue;
      singleTo(p, c, p.pile(c).size - 1, out);
      runsTo(p, c, out);
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    if (m.action != Action::kTapCard) return KlondikeRules::apply(p, m);
    return dealOneEach(p, stock_, columns_);
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action != Action::kTapCard) {
      KlondikeRules::undo(p, m, u);
      return;
    }
    undealOneEach(p, stock_, columns_, u);
  }

  void searchMoves(const Position& p, MoveList& out) const override { legalMoves(p, out); }

  std::vector<std::vector<int>> interchangeable() const override { return {foundations_}; }
  std::uint64_t hash(const Position& p) const override {
    return hashStockColumns(p, stock_, foundations_, columns_, {waste_});
  }

  // While the stock still deals, a card home changes where the next deal lands: nothing is forced then.
  bool forcedMove(const Position& p, Move& out) const override {
    return p.pile(stock_).empty() && KlondikeRules::forcedMove(p, out);
  }

  bool prune(const Position& p, const Move& m, const Move* previous) const override {
    if (m.action != Action::kDrag) return false;
    if (isFoundation(m.from) && isFoundation(m.to)) return true;
    // A whole column into an empty one only matters while the stock deals by column order.
    return p.pile(stock_).empty() && KlondikeRules::prune(p, m, previous);
  }

  int priority(const Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return 3;
    return KlondikeRules::priority(p, m);
  }

 private:
  // Runs of two or more cards from column `from` onto every column that takes their first card.
  void runsTo(const Position& p, int from, MoveList& out) const {
    const Pile& pile = p.pile(from);
    for (int i = pile.size - 2; i >= 0; --i) {
      if (!isFaceUp(pile.at(i))) break;
      if (fury_) {
        const CardByte upper = pile.at(i + 1), lower = pile.at(i);
        if (colourOf(upper) == colourOf(lower) || rankOf(lower) != rankOf(upper) + 1) break;
      }
      for (int t : columns_)
        if (t != from && fitsColumn(pile.at(i), p.pile(t))) out.push_back(drag(from, i, t, pile.size - i));
    }
  }

  bool fury_;
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<TexasFamily>(t, t.game == kTexasFury);
  if (!family->fitsTable(t, error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kTexasPatience, kTexasFury}, "texas", make);

}  // namespace

}  // namespace solver
