// The clock games. Clock Patience: a face-up card goes to the place of its rank and turns up the next
// card of that hour's pile (a king, of the centre pile); there is never more than one card to play, so
// the search only follows the deal. German Clock: the stock's cards turn onto a waste and go to the
// place of their rank, in alternating colours, all in the suit played last until every place shows it.

#include <memory>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"

namespace solver {
namespace {

constexpr int kHours = 12;
constexpr int kKing = 13;
constexpr int kCardsPerPlace = 4;
// German Clock's current suit, kept in the position's first counter.
constexpr int kSuitCounter = 0;
constexpr int kNoSuit = -1;

// Undo flags.
constexpr std::uint8_t kTurnedUp = 1;
constexpr std::uint8_t kDealtOn = 2;
constexpr std::uint8_t kWasFaceUp = 4;
constexpr std::uint8_t kCountedRedeal = 8;

Move drag(int from, const Pile& pile, int to) {
  return Move{Action::kDrag, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(pile.size - 1),
              static_cast<std::uint8_t>(to), 1};
}

// Clock Patience: holder 0 the centre pile, 1 the king's place, then per hour its place and its pile.
class ClockFamily final : public Family {
 public:
  static constexpr int kCentre = 0;
  static constexpr int kKingPlace = 1;
  static int place(int rank) { return rank == kKing ? kKingPlace : 2 * rank; }
  static int pile(int rank) { return rank == kKing ? kCentre : 2 * rank + 1; }
  // The rank a holder's cards stay at (0 for the piles, which keep none).
  static int rankOfHolder(int h) {
    if (h == kKingPlace) return kKing;
    return h >= 2 && h % 2 == 0 ? h / 2 : 0;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    for (std::size_t h = 0; h < p.piles.size(); ++h) {
      const Pile& pile = p.pile(static_cast<int>(h));
      if (pile.empty() || !isFaceUp(pile.top())) continue;
      const int rank = rankOf(pile.top());
      if (rank == rankOfHolder(static_cast<int>(h))) continue;
      out.push_back(drag(static_cast<int>(h), pile, place(rank)));
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    const CardByte card = p.pile(m.from).pop();
    p.pile(m.to).push(card);
    Pile& next = p.pile(pile(rankOf(card)));
    if (!next.empty() && !isFaceUp(next.top())) {
      next.at(next.size - 1) |= kFaceUp;
      u.flags = kTurnedUp;
    }
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    const CardByte card = p.pile(m.to).pop();
    if (u.flags & kTurnedUp) {
      Pile& next = p.pile(pile(rankOf(card)));
      next.at(next.size - 1) &= static_cast<CardByte>(~kFaceUp);
    }
    p.pile(m.from).push(card);
  }

  bool won(const Position& p) const override {
    for (int rank = 1; rank <= kKing; ++rank)
      if (p.pile(place(rank)).size != kCardsPerPlace) return false;
    return true;
  }

  int score(const Position& p) const override {
    int placed = 0;
    for (int rank = 1; rank <= kKing; ++rank) placed += p.pile(place(rank)).size;
    return placed;
  }
};

// German Clock: holder 0 the stock, 1 the waste, 2 to 13 the hours, 14 the king's place.
class GermanClockFamily final : public Family {
 public:
  static constexpr int kStock = 0;
  static constexpr int kWaste = 1;
  static int place(int rank) { return rank == kKing ? 14 : rank + 1; }

  bool prepare(Position& p, std::string&) const override {
    // As a restored game does: the top suit of the first of the fullest places.
    int suit = kNoSuit;
    int most = 0;
    for (int rank = 1; rank <= kKing; ++rank) {
      const Pile& pl = p.pile(place(rank));
      if (pl.size > most) {
        most = pl.size;
        suit = suitOf(pl.top());
      }
    }
    p.counters[kSuitCounter] = suit;
    return true;
  }

  void legalMoves(const Position& p, MoveList& out) const override {
    for (int from : {kStock, kWaste}) {
      const Pile& pile = p.pile(from);
      if (pile.empty() || !isFaceUp(pile.top())) continue;
      const int to = place(rankOf(pile.top()));
      if (placeTakes(p, to, pile.top())) out.push_back(drag(from, pile, to));
    }
    const Pile& stock = p.pile(kStock);
    if (!stock.empty()) {
      out.push_back(Move{Action::kTapCard, kStock, static_cast<std::uint8_t>(stock.size - 1), kWaste, 1});
    } else if (p.redealsLeft != 0 && (!p.pile(kWaste).empty() || p.redealsLeft > 0)) {
      out.push_back(Move{Action::kTapHolder, kStock, 0, 0, 0});
    }
  }

  Undo apply(Position& p, const Move& m) const override {
    Undo u;
    u.saved[0] = static_cast<std::int16_t>(p.counters[kSuitCounter]);
    Pile& stock = p.pile(kStock);
    Pile& waste = p.pile(kWaste);
    if (m.action == Action::kTapHolder) {
      // The waste turned over onto the stock: order reversed, face down.
      while (!waste.empty()) stock.push(static_cast<CardByte>(waste.pop() & ~kFaceUp));
      if (p.redealsLeft > 0) {
        --p.redealsLeft;
        u.flags |= kCountedRedeal;
      }
      return u;
    }
    if (m.action == Action::kTapCard) {
      const CardByte card = stock.pop();
      if (isFaceUp(card)) u.flags |= kWasFaceUp;
      waste.push(static_cast<CardByte>(card | kFaceUp));
      return u;
    }
    const CardByte card = p.pile(m.from).pop();
    p.pile(m.to).push(card);
    // The stock's next card turns up onto the waste by itself.
    if (!stock.empty()) {
      const CardByte next = stock.pop();
      if (isFaceUp(next)) u.flags |= kWasFaceUp;
      waste.push(static_cast<CardByte>(next | kFaceUp));
      u.flags |= kDealtOn;
    }
    int& suit = p.counters[kSuitCounter];
    if (rankOf(card) != kKing) suit = suitOf(card);
    if (suit != kNoSuit && everyPlaceShows(p, suit)) suit = kNoSuit;
    return u;
  }

  void undo(Position& p, const Move& m, const Undo& u) const override {
    Pile& stock = p.pile(kStock);
    Pile& waste = p.pile(kWaste);
    p.counters[kSuitCounter] = u.saved[0];
    if (m.action == Action::kTapHolder) {
      while (!stock.empty()) waste.push(static_cast<CardByte>(stock.pop() | kFaceUp));
      if (u.flags & kCountedRedeal) ++p.redealsLeft;
      return;
    }
    if (m.action == Action::kTapCard || (u.flags & kDealtOn)) {
      // The card the move turned onto the waste goes back onto the stock as it lay.
      CardByte card = waste.pop();
      if (!(u.flags & kWasFaceUp)) card &= static_cast<CardByte>(~kFaceUp);
      stock.push(card);
    }
    if (m.action == Action::kDrag) p.pile(m.from).push(p.pile(m.to).pop());
  }

  bool won(const Position& p) const override {
    for (int rank = 1; rank <= kHours; ++rank)
      if (p.pile(place(rank)).size != kCardsPerPlace) return false;
    return true;
  }

  int priority(const Position&, const Move& m) const override {
    if (m.action == Action::kDrag) return 10;
    return m.action == Action::kTapCard ? 0 : -10;
  }

  int score(const Position& p) const override {
    int placed = 0;
    for (int rank = 1; rank <= kKing; ++rank) placed += p.pile(place(rank)).size;
    return placed * 10 - p.redealsLeft;
  }

 private:
  static bool placeTakes(const Position& p, int to, CardByte card) {
    const int suit = p.counters[kSuitCounter];
    if (suit != kNoSuit && suitOf(card) != suit) return false;
    const Pile& pl = p.pile(to);
    return pl.empty() || colourOf(pl.top()) != colourOf(card);
  }

  static bool everyPlaceShows(const Position& p, int suit) {
    for (int rank = 1; rank <= kKing; ++rank) {
      const Pile& pl = p.pile(place(rank));
      if (pl.empty() || suitOf(pl.top()) != suit) return false;
    }
    return true;
  }
};

std::unique_ptr<Family> makeClock(const Table& table, std::string& error) {
  const auto& h = table.holders;
  if (table.game == kClockPatience) {
    bool ok = h.size() == 26 && h[0].role == roles::kStock && h[1].role == roles::kFoundation;
    for (int hour = 1; ok && hour <= kHours; ++hour)
      ok = h[static_cast<std::size_t>(2 * hour)].role == roles::kFoundation &&
           h[static_cast<std::size_t>(2 * hour + 1)].role == roles::kTableau;
    if (!ok) {
      error = "the holders are not a Clock Patience table";
      return nullptr;
    }
    return std::make_unique<ClockFamily>();
  }
  bool ok = h.size() == 15 && h[0].role == roles::kStock && h[1].role == roles::kCanfieldWaste;
  for (std::size_t i = 2; ok && i < 15; ++i) ok = h[i].role == roles::kFoundation;
  if (!ok) {
    error = "the holders are not a German Clock table";
    return nullptr;
  }
  return std::make_unique<GermanClockFamily>();
}

[[maybe_unused]] const bool kRegistered = registerFamily({kClockPatience, kGermanClock}, "clock", makeClock);

}  // namespace
}  // namespace solver
