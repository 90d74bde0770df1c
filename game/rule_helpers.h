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
inline bool isAce(const PlayingCard* card) { return card && card->rank() == serial::kAce; }
inline bool isKing(const PlayingCard* card) { return card && card->rank() == serial::kKing; }
// Foundation rule "up in suit from the ace": an empty foundation takes an ace.
inline bool fitsFoundationUpInSuit(const PlayingCard* card, const PlayingCard* top) {
  return top ? isNextInSuit(card, top) : isAce(card);
}
// Column rule "down in alternating colours, kings on empty columns".
inline bool fitsColumnAlternatingKingOnEmpty(const PlayingCard* card, const PlayingCard* top) {
  return top ? top->isFaceUp() && buildsDownAlternating(card, top) : isKing(card);
}

} // namespace rules
