// Chinese Solitaire and Australian Patience play as Klondike does in our game: a stock turned one card
// at a time onto a waste, foundations up in suit from the ace, kings on empty columns, any run from a
// face-up card (a column's top card alone whatever its face), a foundation's top card back to a column.
// Chinese Solitaire builds down in alternating colours and turns the waste over without limit;
// Australian Patience builds down in suit and goes through the stock once. Only the deal differs from
// Klondike, and the generator never looks at how the cards were dealt.

#include <memory>

#include "game/tw_games.h"
#include "solver/families/klondike_rules.h"

namespace solver {

namespace {

class ChineseFamily final : public KlondikeRules {
 public:
  ChineseFamily(const Table& t, bool australian) : KlondikeRules(t, 1, australian ? 0 : -1, australian) {}
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<ChineseFamily>(t, t.game == kAustralianPatience);
  if (!family->fits(t, 4, 7, error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kChineseSolitaire, kAustralianPatience}, "chinese", make);

}  // namespace

}  // namespace solver
