// Demons and Thieves, as our game plays it: two packs, eight foundations up in suit from the ace, a
// stock turned one card at a time with two redeals, a reserve whose top card plays, four columns built
// down in alternating colours and five built down in suit (in either, an ace may go on a king), onto
// face-up cards. Empty columns take anything. What our game lets go:
// - any single top card (a column's, the reserve's, the waste's, a foundation's);
// - from an alternating column any run from a face-up card, the cards above in any order; from an
//   in-suit column only a run built down in suit (no ace on a king inside it);
// - a run goes where its first card may go, on either kind of column;
// - the card left on top of a column or the reserve turns face up.

#include <memory>
#include <vector>

#include "game/tw_games.h"
#include "solver/families/waste_rules.h"

namespace solver {

namespace {

constexpr int kAlternating = 4;
constexpr int kKing = 13;

class DemonsAndThievesFamily final : public WasteRules {
 public:
  explicit DemonsAndThievesFamily(const Table& t) : WasteRules(t, 1, 2) {
    const std::vector<int> reserve = t.withRole(roles::kReserve);
    reserve_ = reserve.size() == 1 ? reserve[0] : -1;
    for (std::size_t k = 0; k < columns_.size(); ++k)
      (k < kAlternating ? alternating_ : inSuit_).push_back(columns_[k]);
  }

  bool fitsTable(const Table& t, std::string& error) const {
    if (reserve_ < 0) {
      error = "the game has no reserve";
      return false;
    }
    return fits(t, 8, 9, error);
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    topsAndRuns(p, out, [this](int column, CardByte lower, CardByte upper) {
      return isAlternating(column) || (suitOf(lower) == suitOf(upper) && rankOf(lower) == rankOf(upper) + 1);
    });
    stockMoves(p, out);
  }

  std::vector<std::vector<int>> interchangeable() const override {
    return {alternating_, inSuit_, foundations_};
  }

  bool prune(const Position& p, const Move& m, const Move*) const override {
    if (m.action != Action::kDrag) return false;
    if (isFoundation(m.from) && isFoundation(m.to)) return true;
    // A whole column into an empty one of the same kind changes nothing.
    return isColumn(m.from) && isColumn(m.to) && m.index == 0 && p.pile(m.to).empty() &&
           isAlternating(m.from) == isAlternating(m.to);
  }

 private:
  bool isAlternating(int h) const {
    for (int c : alternating_)
      if (c == h) return true;
    return false;
  }
  bool columnTakes(int column, CardByte card, const Pile& col) const override {
    if (col.empty()) return true;
    const CardByte top = col.top();
    if (!isFaceUp(top)) return false;
    const bool follows =
        isAlternating(column) ? colourOf(top) != colourOf(card) : suitOf(top) == suitOf(card);
    return follows && (rankOf(top) == rankOf(card) + 1 || (rankOf(card) == 1 && rankOf(top) == kKing));
  }

  std::vector<int> alternating_;
  std::vector<int> inSuit_;
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<DemonsAndThievesFamily>(t);
  if (!family->fitsTable(t, error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kDemonsAndThieves}, "demons_and_thieves", make);

}  // namespace

}  // namespace solver
