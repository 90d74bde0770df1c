// Yukon and Russian Solitaire: the whole pack on seven columns, any face-up card moves with whatever
// lies on it (in sequence or not), columns build down in alternating colours (Russian: in suit), kings
// to empty columns, foundations up in suit from the ace. The stock is empty once dealt.

#include <memory>

#include "game/tw_games.h"
#include "solver/families/klondike_rules.h"

namespace solver {

namespace {

class YukonFamily final : public KlondikeRules {
 public:
  YukonFamily(const Table& t, bool inSuit) : KlondikeRules(t, 0, 0, inSuit) {}
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<YukonFamily>(t, t.game == kRussianSolitaire);
  if (!family->fits(t, 4, 7, error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kYukon, kRussianSolitaire}, "yukon", make);

}  // namespace

}  // namespace solver
