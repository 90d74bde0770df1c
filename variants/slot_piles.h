#pragma once

// Single-card piles laid out in overlapping rows (Tri Peaks, Pyramid Golf, Pyramid): which piles cover
// which, whether a pile's card is free, and which piles are shown. A pile's user value is its slot number.

#include <array>
#include <span>
#include <utility>

#include "engine/engine.h"
#include "variants/layout_figures.h"

class BitHolder;
class Deck;

// The two slots that cover a slot, or {-1, -1} for a slot nothing covers.
using Covers = std::pair<int, int>;

// A pyramid of `rows` rows of 1, 2, ... cards: slot k of row r is covered by k + r + 1 and k + r + 2.
Covers pyramidCovers(int slot, int rows);
// Tri Peaks: three peaks of 3, 6 and 9 cards over a bottom row of 10.
Covers triPeaksCovers(int slot);

// A slot's card is free when both slots covering it are empty.
bool slotIsFree(std::span<Deck* const> slots, Covers covers);
// Played-out piles are hidden: every pile whose user value is a slot number (0 or more, not 99).
bool isSlotPile(const BitHolder* holder);
void hideIfSlot(BitHolder* holder);
// After an undo or a restored position: a slot is shown exactly when it holds a card.
void showSlotsHoldingCards(std::span<Deck* const> slots);

// A slot pile at `at`, added to the layer, with one card from the stock's top turned face up (with the
// animated turn when `pretty`); its user value is its slot number and its role a tableau place.
Deck* dealSlot(eng::Node* layer, Deck* stock, const eng::Vec2& at, int slot, bool pretty);
// A pyramid of slots.size() slots in rows of 1, 2, ... cards, dealt row by row from the stock: row r
// starts at floor(W / 2 - r P / 2), lies at floor(H - h / 2 - 0.45 r h - G), and its slots are P apart.
void dealPyramid(eng::Node* layer, Deck* stock, const CardFigures& figures, bool pretty,
                 std::span<Deck*> slots);
// The y of the bottom row of a pyramid of `rows` rows laid out with these figures.
float pyramidBottomRowY(const CardFigures& figures, int rows);
// The figures of a pyramid on the pitch floor(W / divisor); on a wide, low screen the pitch shrinks until
// the bottom row's centre is no lower than `lowestRow(figures)` (the lowest card row above the menu bar),
// so that no card hides under the bar. The figures returned are the shared card size.
template <class LowestRow>
CardFigures fitPyramid(const eng::Node* layer, int divisor, int rows, LowestRow lowestRow) {
  constexpr float kSmallestPitch = 16;
  CardFigures f = CardFigures::layOut(layer, divisor);
  while (f.pitch > kSmallestPitch && pyramidBottomRowY(f, rows) < lowestRow(f))
    f = CardFigures::layOutOnPitch(layer, f.pitch - 1);
  return f;
}
