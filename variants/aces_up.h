#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Aces Up: four columns dealt one card at a time from the stock; a column's top card is discarded when
// another column shows a higher card of its suit, aces ranking high. An empty column takes any card.
class AcesUp : public CardGame {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kPitchDivisor = 8;
  static constexpr int kSpacingSteps = 10;
  static constexpr int kDiscardPoints = 500;
  // All but the four aces end on the discard.
  static constexpr int kCardsToWin = 48;
  static constexpr int kStockNumber = 0;
  static constexpr int kDiscardNumber = 1;
  static constexpr int kFirstColumnNumber = 2;

  AcesUp();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override { return true; }
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return false; }
  bool canStillRedeal() override { return false; }
  void score(Bit* bit, BitHolder* from, BitHolder* to) override;

  Deck* getStock() const { return stock_; }
  Deck* getDiscard() const { return discard_; }
  Stack* getColumn(int i) const { return columns_[i]; }

 private:
  // Another non-empty column shows a higher card of the same suit.
  bool outrankedInSuit(PlayingCard* card) const;
  int columnIndex(BitHolder* holder) const;

  Deck* stock_ = nullptr;
  Deck* discard_ = nullptr;
  std::array<Stack*, kColumns> columns_{};
};
