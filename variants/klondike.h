#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class Stack;

// Klondike: four foundations up in suit from the ace, seven columns down in alternating colours with
// kings on empty columns, and a stock turned onto a waste.
class KlondikeGame : public CardGame {
 public:
  static constexpr int kColumns = 7;
  static constexpr int kFoundations = 4;
  static constexpr float kCardWidthOfPitch = 0.9f;
  static constexpr float kCardAspect = 1.5f;
  static constexpr int kPortraitSpacingSteps = 7;
  static constexpr int kLandscapeSpacingSteps = 9;
  static constexpr int kVegasStake = 52;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;
  static constexpr int kFirstColumnNumber = 6;

  KlondikeGame();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool deckIsDead() override { return dead_; }
  bool insetRequired() override { return true; }
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override;
  int turnOverCardCount() override { return 3; }
  int redeals() override { return kUnlimitedRedeals; }

  // Waste back to the stock; false when no redeal is allowed or the stock still has cards.
  bool redeal();
  // Shows the redeals left on the empty stock.
  void showRedealImage();

  Deck* getStock() const { return stock_; }
  MultiDeck* getWaste() const { return waste_; }
  Deck* getFoundation(int i) const { return foundations_[i]; }
  Stack* getColumn(int i) const { return columns_[i]; }
  bool isDead() const { return dead_; }

 protected:
  // Cash games start from the stored balance and pay the stake for a new deal.
  virtual void startScore();
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;
  // The first holder of the list that takes the card, or null.
  BitHolder* firstFoundationFor(Bit* card, BitHolder* from);
  BitHolder* firstColumnFor(Bit* bit, BitHolder* from);

  Deck* stock_ = nullptr;
  MultiDeck* waste_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
  bool dead_ = false;
};

class KlondikeOneCard : public KlondikeGame {
 public:
  int turnOverCardCount() override { return 1; }
};

class VegasSolitaire : public KlondikeOneCard {
 public:
  int redeals() override { return 0; }
  char scoreType() override { return kCashScore; }

 protected:
  void startScore() override;
};
