#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Texas Patience: two packs, ten columns down in alternating colours with kings on empty columns, a row
// of six face-up reserve cards of which only the last can be played, eight foundations up in suit from
// the ace, and a stock that deals one card onto each column. Texas Fury moves only proper runs and plays
// reserve cards to the foundations only.
class ExpertSolitaire : public CardGame {
 public:
  static constexpr int kColumns = 10;
  static constexpr int kFoundations = 8;
  static constexpr int kPacks = 2;
  static constexpr int kReserveCards = 6;
  static constexpr int kPitchDivisor = 15;
  static constexpr int kSpacingSteps = 16;
  // The reserve row's frame leaves room for this many steps.
  static constexpr int kReserveSteps = 14;
  // The first foundation stands this many pitches right of the stock.
  static constexpr int kFoundationOffset = 5;
  static constexpr std::array<int, kColumns> kColumnCards = {1, 3, 5, 7, 9, 10, 8, 6, 4, 2};
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kReserveNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;
  static constexpr int kFirstColumnNumber = 10;

  ExpertSolitaire();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool insetRequired() override { return true; }
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override;
  int redeals() override { return kUnlimitedRedeals; }

  // The stock deal: one card face up onto each column from the left, as far as the stock goes.
  bool redeal();

  Deck* getStock() const { return stock_; }
  Stack* getReserve() const { return reserve_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }

 protected:
  bool isFury() const;
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;

  Deck* stock_ = nullptr;
  Stack* reserve_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
};

class TexasFury : public ExpertSolitaire {};
