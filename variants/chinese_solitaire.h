#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class Stack;

// Chinese Solitaire: laid out like Klondike, with seven columns of seven cards, most of them face up, and
// three cards left in the stock; columns build down in alternating colours and the stock may be turned
// over without limit. Australian Patience deals four face-up cards to each column, builds in suit and
// goes through the stock once.
class ChineseSolitaire : public CardGame {
 public:
  static constexpr int kColumns = 7;
  static constexpr int kFoundations = 4;
  static constexpr int kPitchDivisor = 7;
  static constexpr int kSpacingSteps = 7;
  static constexpr int kChineseCardsPerColumn = 7;
  static constexpr int kAustralianCardsPerColumn = 4;
  // Columns before this one are dealt all face up; from it on, column i has i face-down cards.
  static constexpr int kFirstColumnWithFaceDown = 3;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;
  static constexpr int kFirstColumnNumber = 6;

  ChineseSolitaire();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool deckIsDead() override { return false; }
  bool insetRequired() override { return false; }
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override;
  int turnOverCardCount() override { return 1; }
  int redeals() override { return kUnlimitedRedeals; }

  // Waste back to the stock; false when no redeal is left or the stock still has cards.
  bool redeal();

  Deck* getStock() const { return stock_; }
  MultiDeck* getWaste() const { return waste_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }

 protected:
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;
  // The column rule of the game: Chinese Solitaire alternates colours, Australian Patience keeps the suit.
  bool buildsOn(const PlayingCard* card, const PlayingCard* top);
  // How many cards column i gets, and how many of them lie face down.
  virtual int cardsPerColumn() const { return kChineseCardsPerColumn; }
  virtual int faceDownIn(int column) const { return column >= kFirstColumnWithFaceDown ? column : 0; }

  Deck* stock_ = nullptr;
  MultiDeck* waste_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
};

class AustralianPatience : public ChineseSolitaire {
 public:
  int redeals() override { return 0; }
  bool gameStacksAlternateColors() override { return false; }

 protected:
  int cardsPerColumn() const override { return kAustralianCardsPerColumn; }
  int faceDownIn(int) const override { return 0; }
};
