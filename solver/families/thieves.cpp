// Thieves of Egypt, Forty Thieves and Thirty Thieves. Thieves of Egypt plays as Klondike with two packs:
// ten columns down in alternating colours, kings on empty columns, any run from a face-up card, eight
// foundations, a stock turned one card at a time with one redeal (the empty stock's tap turns the waste
// over whenever a redeal is left, even with nothing on the waste).
// Forty Thieves (and Thirty Thieves with one pack and four foundations) builds down in suit, moves one
// card at a time (a column's top card, the waste's, a foundation's), takes any card on an empty column
// and never redeals. In both, a foundation's top card may go back to a column (an ace to an empty
// foundation), and the card left on top of a column turns face up.

#include <memory>
#include <vector>

#include "game/tw_games.h"
#include "solver/families/waste_rules.h"

namespace solver {

namespace {

class ThievesOfEgyptFamily final : public KlondikeRules {
 public:
  explicit ThievesOfEgyptFamily(const Table& t) : KlondikeRules(t, 1, 1) {}
};

class FortyThievesFamily final : public WasteRules {
 public:
  explicit FortyThievesFamily(const Table& t) : WasteRules(t, 1, 0, true) {}

  void legalMoves(const Position& p, MoveList& out) const override {
    if (!p.pile(waste_).empty()) cardTo(p, waste_, out);
    for (int f : foundations_)
      if (!p.pile(f).empty()) cardTo(p, f, out);
    for (int c : columns_)
      if (!p.pile(c).empty()) cardTo(p, c, out);
    stockMoves(p, out);
  }

  bool columnTakes(int, CardByte card, const Pile& col) const override {
    if (col.empty()) return true;
    return suitOf(col.top()) == suitOf(card) && rankOf(col.top()) == rankOf(card) + 1;
  }

  bool prune(const Position& p, const Move& m, const Move* previous) const override {
    if (m.action != Action::kDrag) return false;
    // A column's only card gains nothing from another empty column.
    if (isColumn(m.from) && isColumn(m.to) && m.index == 0 && p.pile(m.to).empty()) return true;
    return WasteRules::prune(p, m, previous);
  }
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  if (t.game == kThievesOfEgypt) {
    auto family = std::make_unique<ThievesOfEgyptFamily>(t);
    if (!family->fits(t, 8, 10, error)) return nullptr;
    return family;
  }
  auto family = std::make_unique<FortyThievesFamily>(t);
  if (!family->fits(t, t.game == kThirtyThieves ? 4 : 8, 10, error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kThievesOfEgypt, kFortyThieves, kThirtyThieves}, "thieves", make);

}  // namespace

}  // namespace solver
