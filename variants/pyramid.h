#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class PlayingCard;

// Pyramid: 21 face-up single-card piles cleared by taking free cards in pairs whose ranks add up to 13,
// and kings alone, onto a discard pile. The stock turns one card at a time onto a waste, which may be
// turned back into the stock twice.
class Pyramid : public CardGame {
 public:
  static constexpr int kSlots = 21;
  static constexpr int kRows = 6;
  static constexpr int kPitchDivisor = 9;
  static constexpr int kStartRedeals = 2;
  // User values: the stock and the waste are always free; the discard never is.
  static constexpr int kPileValue = 99;
  static constexpr int kDiscardValue = -1;
  // The bottom row (15-20), the stock and the waste are always free.
  static constexpr int kLastCoveredSlot = 14;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kDiscardNumber = 2;
  static constexpr int kFirstSlotNumber = 3;

  Pyramid();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override;

  // The waste back into the stock; false when no redeal is left or the stock still has cards.
  bool redeal();

  Deck* getStock() const { return stock_; }
  Deck* getWaste() const { return waste_; }
  Deck* getDiscard() const { return discard_; }
  Deck* getSlot(int i) const { return slots_[i]; }

 private:
  void showRedealImage();

  Deck* stock_ = nullptr;
  Deck* waste_ = nullptr;
  Deck* discard_ = nullptr;
  std::array<Deck*, kSlots> slots_{};
};
