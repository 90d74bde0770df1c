#pragma once

// Small named checks the variants' rule hooks are written with, so that a rule reads like the rulebook:
// `return buildsDownAlternating(card, top);`. They take serial numbers' cards and never change anything.

#include "pieces/playing_card.h"

namespace rules {

// `card` may go on `top` in a column built down in alternating colours.
inline bool buildsDownAlternating(const PlayingCard* card, const PlayingCard* top) {
  return card && top && top->color() != card->color() && top->rank() == card->rank() + 1;
}
// `card` may go on `top` in a column built down in the same suit.
inline bool buildsDownInSuit(const PlayingCard* card, const PlayingCard* top) {
  return card && top && top->suit() == card->suit() && top->rank() == card->rank() + 1;
}
// `card` may go on `top` in a column built down regardless of suit.
inline bool buildsDownAnySuit(const PlayingCard* card, const PlayingCard* top) {
  return card && top && top->rank() == card->rank() + 1;
}
// `card` continues a foundation whose top is `top`: same suit, one rank higher.
inline bool isNextInSuit(const PlayingCard* card, const PlayingCard* top) {
  return card && top && top->suit() == card->suit() && card->rank() == top->rank() + 1;
}
inline bool isAce(const PlayingCard* card) {
  return card && card->rank() == serial::kAce;
}
inline bool isKing(const PlayingCard* card) {
  return card && card->rank() == serial::kKing;
}
// Foundation rule "up in suit from the ace": an empty foundation takes an ace.
inline bool fitsFoundationUpInSuit(const PlayingCard* card, const PlayingCard* top) {
  return top ? isNextInSuit(card, top) : isAce(card);
}
// Column rule "down in alternating colours, kings on empty columns".
inline bool fitsColumnAlternatingKingOnEmpty(const PlayingCard* card, const PlayingCard* top) {
  return top ? top->isFaceUp() && buildsDownAlternating(card, top) : isKing(card);
}

// Ranks in a cycle that turns the corner: after the king comes the ace again.
inline int nextRankAround(int rank) {
  return rank % serial::kKing + 1;
}
inline int previousRankAround(int rank) {
  return rank == serial::kAce ? serial::kKing : rank - 1;
}
// `card` continues a foundation that turns the corner: same suit, next rank, an ace after the king.
inline bool isNextInSuitAround(const PlayingCard* card, const PlayingCard* top) {
  return card && top && top->suit() == card->suit() && card->rank() == nextRankAround(top->rank());
}
// `card` may go on `top` in a column built down in suit that turns the corner (a king on an ace).
inline bool buildsDownInSuitAround(const PlayingCard* card, const PlayingCard* top) {
  return card && top && top->suit() == card->suit() && card->rank() == previousRankAround(top->rank());
}
// `card` may go on `top` in a column built down in alternating colours that turns the corner.
inline bool buildsDownAlternatingAround(const PlayingCard* card, const PlayingCard* top) {
  return card && top && top->color() != card->color() && card->rank() == previousRankAround(top->rank());
}
// Golf: the two ranks are neighbours, whatever the suits.
inline bool ranksOneApart(const PlayingCard* a, const PlayingCard* b) {
  return a && b && (a->rank() - b->rank() == 1 || b->rank() - a->rank() == 1);
}
// Pyramid: a pair leaves the table when its ranks add up to thirteen.
inline bool ranksMakeThirteen(const PlayingCard* a, const PlayingCard* b) {
  return a && b && a->rank() + b->rank() == serial::kKing;
}
// A run (lowest-lying card first) in which every card may lie on the one before it by `buildsOn(card, top)`.
// An empty run, or one holding something other than playing cards, is no run.
template <typename BuildsOn>
bool isRunBuiltBy(const eng::RefVector<Bit>& run, BuildsOn buildsOn) {
  if (run.empty()) return false;
  const PlayingCard* previous = nullptr;
  for (Bit* bit : run) {
    const auto* card = dynamic_cast<const PlayingCard*>(bit);
    if (!card || (previous && !buildsOn(card, previous))) return false;
    previous = card;
  }
  return true;
}

}  // namespace rules
