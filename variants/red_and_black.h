#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Red and Black: two packs; the eight aces start the foundations, which are built up in alternating
// colours; eight single-card columns are built down in alternating colours one card at a time, and an
// emptied column is filled at once from the waste (or the stock); the stock is gone through once.
class RedAndBlack : public CardGame {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kFoundations = 8;
  static constexpr int kPacks = 2;
  static constexpr int kPitchDivisor = 10;
  static constexpr int kSpacingSteps = 10;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;
  static constexpr int kFirstColumnNumber = 10;

  RedAndBlack();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override;
  int turnOverCardCount() override { return 3; }
  int redeals() override { return kUnlimitedRedeals; }

  Deck* getStock() const { return stock_; }
  Deck* getWaste() const { return waste_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }

 protected:
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;
  // Fills an emptied column from the waste, or from the stock when the waste is empty.
  void refillColumn(Stack* column);
  // Turns the stock's top card onto an empty waste.
  void refillWaste();

  Deck* stock_ = nullptr;
  Deck* waste_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
};
