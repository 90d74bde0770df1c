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
  explicit FortyThievesFamily(const Table& t) : WasteRules(t, 1, 0, true), beam_(t.game == kFortyThieves) {}

  // Forty Thieves' 104 cards are too many for a search that visits every position: a beam, led by cards
  // home, cards on the next higher one of their suit, empty columns and few cards buried in the waste.
  SearchStyle style() const override { return beam_ ? SearchStyle::kBeam : SearchStyle::kDepthFirst; }

  // The beam takes the stock one turn at a time: joined to the waste cards they reach, the turns would
  // let it spend the stock in one step, and the stock is never turned back over.
  void searchMoves(const Position& p, MoveList& out) const override {
    if (beam_)
      legalMoves(p, out);
    else
      WasteRules::searchMoves(p, out);
  }

  // As from a column, a safe card goes home from the waste too: the stock is never turned back over,
  // so taking the waste's top card changes nothing the stock will show.
  bool forcedMove(const Position& p, Move& out) const override {
    if (WasteRules::forcedMove(p, out)) return true;
    const Pile& waste = p.pile(waste_);
    if (p.redealsLeft != 0 || waste.empty()) return false;
    const int f = foundationFor(p, waste.top());
    if (f < 0 || !safeHome(p, waste.top())) return false;
    out = drag(waste_, waste.size - 1, f, 1);
    return true;
  }

  int score(const Position& p) const override {
    constexpr int kHome = 40;
    constexpr int kEmpty = 60;
    constexpr int kSuited = 12;
    constexpr int kBuried = 4;
    constexpr int kInWaste = 3;
    int s = 0;
    for (int f : foundations_) s += kHome * p.pile(f).size;
    for (int c : columns_) {
      const Pile& col = p.pile(c);
      if (col.empty()) {
        s += kEmpty;
        continue;
      }
      for (int i = 1; i < col.size; ++i) {
        const CardByte card = col.at(i);
        const CardByte below = col.at(i - 1);
        if (suitOf(below) == suitOf(card) && rankOf(below) == rankOf(card) + 1) s += kSuited;
        // A card lying on a lower card of its own suit must move again before that one goes home.
        for (int k = 0; k < i; ++k)
          if (suitOf(col.at(k)) == suitOf(card) && rankOf(col.at(k)) < rankOf(card)) {
            s -= kBuried;
            break;
          }
      }
    }
    return s - kInWaste * p.pile(waste_).size;
  }

  // One card at a time: no runs.
  void legalMoves(const Position& p, MoveList& out) const override {
    topsAndRuns(p, out, [](int, CardByte, CardByte) { return false; });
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

 private:
  bool beam_;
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
