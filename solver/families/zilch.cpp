// Zilch: the player's side of the race. The player has a pack of their own (stock turned three cards at
// a time, redealt without limit; a reserve whose top card plays; four columns down in alternating
// colours onto face-up cards, empty columns taking anything) and builds on eight foundations shared
// with the computer, up in suit from the ace. Runs from a face-up card move between the player's
// columns (the cards above need not follow); the card left on top of a column or the reserve turns up.
// The game is won when the player's stock, waste, reserve and columns are all empty.
//
// The computer is not modelled: it moves once a second in play, but here its side stays as it is. A
// win found is a way to clear the player's pack should the computer not get in the way (it can take a
// foundation's next card first); an exhausted search proves nothing, since the computer's own moves
// can open foundations for the player.

#include <memory>
#include <vector>

#include "game/tw_games.h"
#include "solver/families/waste_rules.h"

namespace solver {

namespace {

class ZilchFamily final : public WasteRules {
 public:
  explicit ZilchFamily(const Table& t) : WasteRules(t, 3, -1) {
    // The player's stock is made before the player's reserve (both carry the stock's tag), the player's
    // waste before the computer's.
    const std::vector<int> stock = t.withRole(roles::kStock);
    reserve_ = stock.size() == 2 ? stock[1] : -1;
  }

  bool fitsTable(std::string& error) const {
    if (reserve_ < 0 || waste_ < 0 || foundations_.size() != 8 || columns_.size() != 4) {
      error =
          "the game's holders are not the player's stock, waste, reserve and four columns and eight "
          "foundations";
      return false;
    }
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    topsAndRuns(p, out, [](int, CardByte, CardByte) { return true; });
    const Pile& stock = p.pile(stock_);
    if (!stock.empty())
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), static_cast<std::uint8_t>(waste_),
                         static_cast<std::uint8_t>(std::min<int>(deal_, stock.size))});
    // The empty stock redeals even when the waste has nothing to give back.
    else if (p.redealsLeft != 0)
      out.push_back(Move{Action::kTapHolder, static_cast<std::uint8_t>(stock_), 0, 0, 0});
  }

  bool columnTakes(int, CardByte card, const Pile& col) const override {
    if (col.empty()) return true;
    const CardByte top = col.top();
    return isFaceUp(top) && colourOf(top) != colourOf(card) && rankOf(top) == rankOf(card) + 1;
  }

  bool won(const Position& p) const override {
    for (int h : {stock_, waste_, reserve_})
      if (!p.pile(h).empty()) return false;
    for (int c : columns_)
      if (!p.pile(c).empty()) return false;
    return true;
  }

  int score(const Position& p) const override {
    int left = p.pile(stock_).size + p.pile(waste_).size + 3 * p.pile(reserve_).size;
    for (int c : columns_) left += p.pile(c).size;
    return -left;
  }

  bool lossIsProof() const override { return false; }
  std::string chanceNote() const override {
    return "the computer's moves are not modelled: its side stays as dealt, so a win clears the player's "
           "pack only if the computer does not take a needed foundation first, and no deal is proven lost";
  }
};

std::unique_ptr<Family> make(const Table& t, std::string& error) {
  auto family = std::make_unique<ZilchFamily>(t);
  if (!family->fitsTable(error)) return nullptr;
  return family;
}

const bool kRegistered = registerFamily({kZilch}, "zilch", make);

}  // namespace

}  // namespace solver
