// Klondike (3 Card, 1 Card, Vegas, and the catalogue entries dealt as Klondike 1 Card): four
// foundations up in suit from the ace, seven columns down in alternating colours with kings on empty
// columns, a stock dealt one or three at a time onto the waste and turned over when empty.

#include <memory>

#include "game/tw_games.h"
#include "solver/families/klondike_rules.h"

namespace solver {

namespace {

class Klondike final : public KlondikeRules {
 public:
  Klondike(const Table& table, int deal, int redeals) : KlondikeRules(table, deal, redeals) {}
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  const int deal = t.game == kKlondike3Card ? 3 : 1;
  // Vegas turns its stock once; the others as often as the player likes.
  const int redeals = t.game == kVegasSolitaire ? 0 : -1;
  auto family = std::make_unique<Klondike>(t, deal, redeals);
  if (!family->fits(t, 4, 7, error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily(
    {kKlondike3Card, kKlondike1Card, kVegasSolitaire, kGrandfathersClock, kCaptiveQueens}, "klondike", make);

}  // namespace

}  // namespace solver
