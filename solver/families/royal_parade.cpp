// Royal Parade and Royal Parade Suited: three rows of eight places built up by threes from 2, 3 and 4
// (2 5 8 J, 3 6 9 Q, 4 7 10 K; in the suited game each place in one suit), aces thrown onto their own
// pile, eight reserves that receive a card each from the stock at a tap. Cards never build anywhere
// else, so every card that can go onto a parade, and every ace, is at its final place at once.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/families/stock_columns.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kRows = 3;
constexpr int kPlacesPerRow = 8;
constexpr int kPlaces = kRows * kPlacesPerRow;
constexpr int kReserves = 8;
constexpr int kFirstBase = 2;
constexpr int kStep = 3;
constexpr int kAllCards = 104;

class RoyalParadeFamily final : public Family {
 public:
  RoyalParadeFamily(bool suited, int stock, int aces, std::vector<int> places, std::vector<int> reserves)
      : suited_(suited),
        stock_(stock),
        aces_(aces),
        places_(std::move(places)),
        reserves_(std::move(reserves)) {}

  void legalMoves(const Position& p, MoveList& out) const override {
    auto add = [&](int from, int to) {
      out.push_back(Move{Action::kDrag, static_cast<std::uint8_t>(from),
                         static_cast<std::uint8_t>(p.pile(from).size - 1), static_cast<std::uint8_t>(to), 1});
    };
    std::vector<int> sources = places_;
    sources.insert(sources.end(), reserves_.begin(), reserves_.end());
    for (int from : sources) {
      const Pile& pile = p.pile(from);
      if (pile.empty()) continue;
      const CardByte card = pile.top();
      if (rankOf(card) == 1) {
        add(from, aces_);
        continue;
      }
      for (std::size_t k = 0; k < places_.size(); ++k)
        if (places_[k] != from && placeTakes(p, static_cast<int>(k), card)) add(from, places_[k]);
    }
    const Pile& stock = p.pile(stock_);
    if (!stock.empty())
      out.push_back(Move{Action::kTapCard, static_cast<std::uint8_t>(stock_),
                         static_cast<std::uint8_t>(stock.size - 1), 0, 0});
  }

  Undo apply(Position& p, const Move& m) const override {
    if (m.action == Action::kTapCard) return dealOneEach(p, stock_, reserves_);
    p.pile(m.to).push(p.pile(m.from).pop());
    return {};
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    if (m.action == Action::kTapCard) {
      undealOneEach(p, stock_, reserves_, u);
      return;
    }
    p.pile(m.from).push(p.pile(m.to).pop());
  }

  bool won(const Position& p) const override {
    int placed = p.pile(aces_).size;
    for (int h : places_) placed += p.pile(h).size;
    return placed >= kAllCards;
  }

  std::uint64_t hash(const Position& p) const override {
    // The places of one row are alike; the aces pile counts only. The reserves' order matters while
    // the stock deals onto them.
    std::uint64_t key = mix(0x9a7adeu, hashPile(p.pile(stock_)));
    key = mix(key, p.pile(aces_).size);
    for (int row = 0; row < kRows; ++row) {
      std::vector<std::uint64_t> v;
      for (int k = 0; k < kPlacesPerRow; ++k) v.push_back(placeKey(p, row * kPlacesPerRow + k));
      std::sort(v.begin(), v.end());
      for (std::uint64_t x : v) key = mix(key, x);
    }
    std::vector<std::uint64_t> res;
    for (int r : reserves_) res.push_back(hashPile(p.pile(r)));
    if (p.pile(stock_).empty()) std::sort(res.begin(), res.end());
    for (std::uint64_t x : res) key = mix(key, x);
    return key;
  }

  bool forcedMove(const Position& p, Move& out) const override {
    // An ace, or a card that continues a parade, from anywhere but a parade: it is where it will stay,
    // and any place of the row that takes it is as good as another.
    MoveList moves;
    legalMoves(p, moves);
    for (const Move& m : moves) {
      if (m.action != Action::kDrag) continue;
      const int fromPlace = placeIndex(m.from);
      if (fromPlace >= 0 && holdsParade(p, fromPlace)) continue;
      out = m;
      return true;
    }
    return false;
  }

  bool prune(const Position& p, const Move& m, const Move*) const override {
    // A parade's top card moved onto another parade of its row at the same height only swaps two
    // places of a row, which are alike.
    const int fromPlace = placeIndex(m.from);
    return m.action == Action::kDrag && fromPlace >= 0 && placeIndex(m.to) >= 0 && holdsParade(p, fromPlace);
  }

  // The deal sets the first 2, 3 and 4 at the head of their rows.
  bool permutableDeal() const override { return false; }

  int priority(const Position&, const Move& m) const override { return m.action == Action::kDrag ? 10 : 0; }

  int score(const Position& p) const override {
    int placed = p.pile(aces_).size;
    for (int k = 0; k < kPlaces; ++k)
      if (holdsParade(p, k)) placed += p.pile(places_[static_cast<std::size_t>(k)]).size;
    return placed * 10 - p.pile(stock_).size;
  }

 private:
  int placeIndex(int holder) const {
    const auto it = std::find(places_.begin(), places_.end(), holder);
    return it == places_.end() ? -1 : static_cast<int>(it - places_.begin());
  }
  static int baseOf(int place) { return kFirstBase + place / kPlacesPerRow; }

  bool holdsParade(const Position& p, int place) const {
    const Pile& pile = p.pile(places_[static_cast<std::size_t>(place)]);
    for (int i = 0; i < pile.size; ++i)
      if (rankOf(pile.at(i)) != baseOf(place) + kStep * i) return false;
    return true;
  }

  bool placeTakes(const Position& p, int place, CardByte card) const {
    const Pile& pile = p.pile(places_[static_cast<std::size_t>(place)]);
    const int base = baseOf(place);
    if (pile.empty()) return rankOf(card) == base;
    if (suited_ && suitOf(card) != suitOf(pile.top())) return false;
    return holdsParade(p, place) && rankOf(card) == base + kStep * pile.size;
  }

  // What the rules see of a place: a parade by its height and (suited) suit, anything else exactly.
  std::uint64_t placeKey(const Position& p, int place) const {
    const Pile& pile = p.pile(places_[static_cast<std::size_t>(place)]);
    if (!pile.empty() && holdsParade(p, place))
      return 0x100u + pile.size * 8u + (suited_ ? static_cast<unsigned>(suitOf(pile.top())) : 0u);
    return hashPile(pile);
  }

  bool suited_;
  int stock_;
  int aces_;
  std::vector<int> places_;
  std::vector<int> reserves_;
};

std::unique_ptr<Family> makeRoyalParade(const Table& table, std::string& error) {
  const std::vector<int> stocks = table.withRole(roles::kStock);
  const std::vector<int> aces = table.withRole(roles::kCanfieldWaste);
  std::vector<int> places = table.withRole(roles::kFoundation);
  std::vector<int> reserves = table.withRole(roles::kReserve);
  if (stocks.size() != 1 || aces.size() != 1 || places.size() != kPlaces || reserves.size() != kReserves) {
    error = "the holders are not a Royal Parade table";
    return nullptr;
  }
  return std::make_unique<RoyalParadeFamily>(table.game == kRoyalParadeSuited, stocks[0], aces[0],
                                             std::move(places), std::move(reserves));
}

[[maybe_unused]] const bool kRegistered =
    registerFamily({kRoyalParade, kRoyalParadeSuited}, "royal parade", makeRoyalParade);

}  // namespace
}  // namespace solver
