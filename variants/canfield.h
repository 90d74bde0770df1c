#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class PlayingCard;
class Stack;

// Canfield: a reserve, four columns built down in alternating colours, a stock turned onto a waste, and
// foundations built up in suit from the rank of the first card dealt to them; columns and foundations
// turn the corner between king and ace. An emptied column is refilled at once from the reserve, or from
// the waste or the stock when the reserve is gone. The operations ask by run-time type (accepting
// subclasses) whether the game is Double Canfield or Demon.
class Canfield : public CardGame {
 public:
  static constexpr int kMaxFoundations = 8;
  static constexpr int kColumns = 4;
  static constexpr int kCardsPerFoundation = 13;
  static constexpr int kStake = 52;
  static constexpr const char* kStockFelt = "felt_03.png";
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;

  Canfield();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool deckIsDead() override { return dead_; }
  bool gameCanAutoMove() override { return true; }
  int turnOverCardCount() override { return 3; }
  char scoreType() override { return kCashScore; }

  Deck* getStock() const { return stock_; }
  MultiDeck* getWaste() const { return waste_; }
  Deck* getFoundation(int i) const { return foundations_[i]; }
  Stack* getReserve() const { return reserve_; }
  Stack* getColumn(int i) const { return columns_[i]; }
  int getBaseRank() const { return baseRank_; }
  int getFoundationCount() const { return foundationCount_; }
  bool isDead() const { return dead_; }

 protected:
  bool isDoubleCanfield() const;
  bool isDemon() const;
  bool isColumn(BitHolder* holder) const;
  bool fitsFoundation(const PlayingCard* card, Deck* foundation) const;
  void showBaseRankImages(int firstFoundation);
  // Fills an emptied column from the reserve, else from the waste or the stock.
  void refillColumn(Stack* column);
  // Whether no card that the next pass through the stock shows on the waste could be played.
  bool nextPassIsDead();

  Deck* stock_ = nullptr;
  MultiDeck* waste_ = nullptr;
  std::array<Deck*, kMaxFoundations> foundations_{};
  Stack* reserve_ = nullptr;
  std::array<Stack*, kColumns> columns_{};
  int baseRank_ = 1;
  int foundationCount_ = 4;
  bool dead_ = false;
};

class CanfieldOneCard : public Canfield {
 public:
  int turnOverCardCount() override { return 1; }
};

// A reserve of 13 cards, scored in points instead of cash.
class Demon : public Canfield {
 public:
  char scoreType() override { return kStandardScore; }
};

// Two packs and eight foundations in two rows of four.
class DoubleCanfield : public Canfield {};

// The play indicator does not count a pass through the waste as a move left.
class StoreHouse : public Canfield {
 public:
  bool canStillRedeal() override;
};
