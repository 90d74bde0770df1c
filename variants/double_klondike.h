#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class Stack;

// Klondike with two packs: eight foundations up in suit from the ace, nine columns down in alternating
// colours with kings on empty columns, and a stock turned three (or one) cards at a time onto a waste.
class DoubleKlondike : public CardGame {
 public:
  static constexpr int kColumns = 9;
  static constexpr int kFoundations = 8;
  static constexpr int kPacks = 2;
  static constexpr int kPitchDivisor = 12;
  static constexpr int kSpacingSteps = 16;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;
  static constexpr int kFirstColumnNumber = 10;

  DoubleKlondike();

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

  Deck* getStock() const { return stock_; }
  MultiDeck* getWaste() const { return waste_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }

 protected:
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;
  // Whether a card on top of the waste after some turn of the coming pass could be played anywhere.
  bool comingPassCanPlay();

  Deck* stock_ = nullptr;
  MultiDeck* waste_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
  bool dead_ = false;
};

class DoubleKlondikeOneCard : public DoubleKlondike {
 public:
  int turnOverCardCount() override { return 1; }
};
