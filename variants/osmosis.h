#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class Stack;

// Osmosis: four reserves of four cards and four foundation rows fanned to the right. The first row
// takes every card of its starting card's suit; each other row starts with the same rank and takes its
// suit's cards whose rank already lies in its reference row.
class Osmosis : public CardGame {
 public:
  static constexpr int kReserves = 4;
  static constexpr int kRows = 4;
  static constexpr int kCardsPerReserve = 4;
  static constexpr int kRowPitchDivisor = 5;
  static constexpr int kColumnPitchDivisor = 10;
  static constexpr float kCardHeightOfPitch = 0.9f;
  static constexpr float kCardWidthOfHeight = 0.666f;
  static constexpr float kRowLeftOfWidth = 0.4333f;
  static constexpr int kRowFanWidthInCards = 5;
  static constexpr int kRowFanSteps = 8;
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstReserveNumber = 2;
  static constexpr int kFirstRowNumber = 6;

  Osmosis();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool deckIsDead() override { return dead_; }
  bool canStillRedeal() override;
  bool gameStacksAlternateColors() override { return false; }
  bool gameCanAutoMove() override { return true; }
  int turnOverCardCount() override { return 1; }
  int redeals() override { return 0; }

  bool redeal();

  Deck* getStock() const { return stock_; }
  MultiDeck* getWaste() const { return waste_; }
  // Reserves and rows are numbered from the lowest on screen (0) up; row 3 is the first row.
  Deck* getReserve(int i) const { return reserves_[i]; }
  Stack* getRow(int i) const { return rows_[i]; }
  int getBaseSuit() const { return baseSuit_; }
  int getBaseRank() const { return baseRank_; }

 protected:
  static constexpr int kFirstRow = kRows - 1;
  // The row whose ranks row i may take: the first row in Osmosis, the row above in Osmosis by the Book.
  int referenceRow(int row) const;
  int rowIndex(BitHolder* holder) const;
  bool rowHoldsRank(int row, int rank) const;
  void showRedeals();

  Deck* stock_ = nullptr;
  MultiDeck* waste_ = nullptr;
  std::array<Deck*, kReserves> reserves_{};
  std::array<Stack*, kRows> rows_{};
  int baseSuit_ = 0;
  int baseRank_ = 0;
  bool dead_ = false;
};

// Osmosis by the Book: three cards per turn, unlimited redeals, each row follows the row above it.
class OsmosisByTheBook : public Osmosis {
 public:
  int turnOverCardCount() override { return 3; }
  int redeals() override { return kUnlimitedRedeals; }
};
