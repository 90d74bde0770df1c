// Double Klondike (three cards a turn) and Double Klondike 1 Card: two packs, eight foundations up in
// suit from the ace, nine columns down in alternating colours with kings on empty columns, the stock
// turned onto the waste as often as the player likes.

#include <memory>

#include "game/tw_games.h"
#include "solver/families/klondike_rules.h"

namespace solver {

namespace {

class DoubleKlondikeFamily final : public KlondikeRules {
 public:
  DoubleKlondikeFamily(const Table& t, int deal) : KlondikeRules(t, deal, -1) {}
  // Two packs make a space too large to exhaust: best-first on cards home finds the wins.
  SearchStyle style() const override { return SearchStyle::kBestFirst; }
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<DoubleKlondikeFamily>(t, t.game == kDoubleKlondike ? 3 : 1);
  if (!family->fits(t, 8, 9, error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kDoubleKlondike, kDoubleKlondike1Card}, "double klondike", make);

}  // namespace

}  // namespace solver
