#pragma once

// Single-card piles laid out in overlapping rows (Tri Peaks, Pyramid Golf, Pyramid): which piles cover
// which, whether a pile's card is free, and which piles are shown. A pile's user value is its slot number.

#include <array>
#include <span>
#include <utility>

#include "engine/engine.h"

class BitHolder;
class Deck;
struct CardFigures;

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
