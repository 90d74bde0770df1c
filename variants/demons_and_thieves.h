#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class Stack;

// Demons and Thieves: two packs; a 13-card reserve under the stock; four columns built down in
// alternating colours that take any run; five columns built down in suit that take only same-suit runs;
// eight foundations up in suit from the ace; and a stock turned one card at a time onto a waste, with two
// redeals. In the columns an ace may go on a king.
class DemonsAndThieves : public CardGame {
 public:
  static constexpr int kColumns = 9;
  // Columns 0-3 (the Demon half) alternate colours; columns 4-8 (the Thieves half) keep the suit.
  static constexpr int kAlternatingColumns = 4;
  static constexpr int kFoundations = 8;
  static constexpr int kPacks = 2;
  static constexpr int kReserveCards = 13;
  static constexpr int kSuitColumnCards = 5;
  static constexpr int kPitchDivisor = 11;
  static constexpr int kSpacingSteps = 10;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;
  static constexpr int kReserveNumber = 10;
  static constexpr int kFirstColumnNumber = 11;

  DemonsAndThieves();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override;
  int turnOverCardCount() override { return 1; }
  int redeals() override { return 2; }

  // Waste back to the stock; false when no redeal is left or the stock still has cards.
  bool redeal();

  Deck* getStock() const { return stock_; }
  MultiDeck* getWaste() const { return waste_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }
  Stack* getReserve() const { return reserve_; }

 protected:
  bool isAlternatingColumn(BitHolder* holder) const;
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;

  Deck* stock_ = nullptr;
  MultiDeck* waste_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
  Stack* reserve_ = nullptr;
};
