/*
 * Lays out single-card piles in overlapping rows and works out which of them are uncovered. The
 * cover functions turn a slot number into the two slots lying on it, and slotIsFree looks those up
 * in the caller's array of piles. Dealing writes the slot number into each pile's user value,
 * which isSlotPile later reads to tell slots from other holders.
 */
#include "variants/slot_piles.h"

#include <cmath>

#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "variants/layout_figures.h"

namespace {
// User value of the stock and the waste, which are never slots.
constexpr int kNotASlot = 99;
// Pyramid rows overlap by this share of a card's height.
constexpr float kPyramidRowStep = 0.45f;
// The four rows hold slots 0 to 2, 3 to 8, 9 to 17 and 18 to 27.
constexpr int kTriPeaksFirstBottomSlot = 18;
constexpr int kTriPeaksThirdRow = 9;
// Slots of the peak tops and the second row with their covering slots in the row below.
constexpr std::array<Covers, kTriPeaksThirdRow> kTriPeaksUpperCovers = {{
    {3, 4},
    {5, 6},
    {7, 8},
    {9, 10},
    {10, 11},
    {12, 13},
    {13, 14},
    {15, 16},
    {16, 17},
}};
}  // namespace

// Walks down the rows until it reaches the one holding the slot. With 7 rows, slot 4 lies in row
// 2, which starts at slot 3, so it is covered by 7 and 8.
Covers pyramidCovers(int slot, int rows) {
  int rowStart = 0;
  for (int r = 0; r < rows; ++r) {
    if (slot < rowStart + r + 1) {
      // A negative slot also ends up here, in the first row.
      if (r == rows - 1 || slot < 0) return {-1, -1};
      return {slot + r + 1, slot + r + 2};
    }
    rowStart += r + 1;
  }
  return {-1, -1};
}

Covers triPeaksCovers(int slot) {
  if (slot < 0 || slot >= kTriPeaksFirstBottomSlot) return {-1, -1};
  if (slot < kTriPeaksThirdRow) return kTriPeaksUpperCovers[static_cast<std::size_t>(slot)];
  // In the third row the covers follow a fixed offset: slot 9 gives 18 and 19, slot 17 gives 26
  // and 27.
  return {slot + 9, slot + 10};
}

bool slotIsFree(std::span<Deck* const> slots, Covers covers) {
  auto emptySlot = [&](int k) {
    // An index outside the array and a null pile count as empty, so the pair {-1, -1} makes a slot
    // free.
    return k < 0 || k >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(k)] ||
           slots[static_cast<std::size_t>(k)]->empty();
  };
  return emptySlot(covers.first) && emptySlot(covers.second);
}

bool isSlotPile(const BitHolder* holder) {
  return holder && holder->getUserValue() >= 0 && holder->getUserValue() != kNotASlot;
}

void hideIfSlot(BitHolder* holder) {
  if (isSlotPile(holder)) holder->setVisible(false);
}

void showSlotsHoldingCards(std::span<Deck* const> slots) {
  for (Deck* slot : slots) {
    if (slot) slot->setVisible(!slot->empty());
  }
}

Deck* dealSlot(eng::Node* layer, Deck* stock, const eng::Vec2& at, int slot, bool pretty) {
  Deck* pile = Deck::create();
  pile->setPosition(at);
  layer->addChild(pile);
  Card* card = stock->removeTopCard();
  pile->addCard(card);
  if (card && pretty) card->setFaceUpPretty(true);
  if (card && !pretty) card->setFaceUp(true);
  pile->setUserValue(slot);
  pile->setTag(role::kTableau);
  return pile;
}

float pyramidBottomRowY(const CardFigures& f, int rows) {
  // Must stay the same formula as rowY in dealPyramid with r = rows - 1, because fitPyramid relies
  // on it to choose the pitch.
  return std::floor(f.layerHeight - f.height / 2 - kPyramidRowStep * static_cast<float>(rows - 1) * f.height -
                    f.gap);
}

void dealPyramid(eng::Node* layer, Deck* stock, const CardFigures& f, bool pretty, std::span<Deck*> slots) {
  const eng::Size size = layer->getContentSize();
  int slot = 0;
  for (int r = 0; slot < static_cast<int>(slots.size()); ++r) {
    // Each row starts half a pitch further left, which puts every card midway between the two that
    // cover it.
    const float rowX = std::floor(size.width / 2 - static_cast<float>(r) * f.pitch / 2);
    const float rowY =
        std::floor(size.height - f.height / 2 - kPyramidRowStep * static_cast<float>(r) * f.height - f.gap);
    for (int p = 0; p <= r && slot < static_cast<int>(slots.size()); ++p, ++slot) {
      const eng::Vec2 at(rowX + static_cast<float>(p) * f.pitch, rowY);
      slots[static_cast<std::size_t>(slot)] = dealSlot(layer, stock, at, slot, pretty);
    }
  }
}
