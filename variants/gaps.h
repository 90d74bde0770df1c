#pragma once

#include <array>

#include "game/card_game.h"

class Deck;

// Gaps: the pack face up in four rows of thirteen with the aces taken out. A gap takes the card of the
// same suit one rank above its left neighbour; a gap in the first column takes a two. Two re-deals
// gather every card not yet in place and deal them again.
class Gaps : public CardGame {
 public:
  static constexpr int kRows = 4;
  static constexpr int kColumns = 13;
  static constexpr int kCells = kRows * kColumns;
  static constexpr int kPitchDivisor = 14;
  static constexpr int kStartRedeals = 2;
  static constexpr int kCellMovePoints = 250;
  static constexpr int kUnusedRedealBonus = 10000;
  // The menu bar's re-deal button.
  static constexpr int kRedealButtonTag = 5;
  static constexpr int kStockNumber = 0;
  static constexpr int kSpareNumber = 1;
  static constexpr int kFirstCellNumber = 2;

  Gaps();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool fromMenuClick(Bit* bit) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override;
  int redeals() override { return kUnlimitedRedeals; }
  int turnOverCardCount() override { return 3; }

  Deck* getStock() const { return stock_; }
  Deck* getCell(int i) const { return cells_[i]; }

 private:
  bool isComplete(int row) const;
  // Number of cards of the row's finished part: a two in the first cell and its suit's run after it.
  int correctPrefix(int row) const;
  void showStock();

  Deck* stock_ = nullptr;
  std::array<Deck*, kCells> cells_{};
};

// Montana: a re-deal also shuffles the gathered cards.
class Montana : public Gaps {};
