#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Yukon: the whole pack is dealt to seven columns; any face-up card moves with everything lying on it.
// Columns build down in alternating colours (Russian Solitaire: in suit), kings go to empty columns, and
// four foundations build up in suit from the ace.
class Yukon : public CardGame {
 public:
  static constexpr int kColumns = 7;
  static constexpr int kFoundations = 4;
  static constexpr int kPitchDivisor = 7;
  static constexpr int kPortraitSpacingSteps = 7;
  static constexpr int kLandscapeSpacingSteps = 10;
  // Rounds of one more face-up card for each column but the first.
  static constexpr int kExtraRounds = 4;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kFirstFoundationNumber = 1;
  static constexpr int kFirstColumnNumber = 5;

  Yukon();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override { return true; }
  Player* checkForWinner() override;
  bool insetRequired() override { return true; }
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override { return false; }
  int turnOverCardCount() override { return 3; }
  int redeals() override { return kUnlimitedRedeals; }

  Deck* getStock() const { return stock_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }

 protected:
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;
  // The column rule of the game: Yukon alternates colours, Russian Solitaire keeps the suit.
  bool buildsOn(const PlayingCard* card, const PlayingCard* top);

  Deck* stock_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
};

class RussianSolitaire : public Yukon {
 public:
  bool gameStacksAlternateColors() override { return false; }
};
