#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Scorpion: any face-up card moves with everything lying on it onto the card of its suit one rank higher;
// a column whose top thirteen cards run from king down to ace in one suit gives them up to a foundation
// at once. The small stock is dealt once, one card to each column from the left. Scorpion 2 and Wasp
// differ in the deal and the empty columns, Three Blind Mice in the number of columns.
class Scorpion : public CardGame {
 public:
  static constexpr int kMaxColumns = 10;
  static constexpr int kFoundations = 4;
  static constexpr int kSpacingSteps = 8;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kFirstFoundationNumber = 1;
  static constexpr int kFirstColumnNumber = 5;
  // How often a move's target is checked for completed runs (each check repeated once after a removal).
  static constexpr int kRunCheckPairs = 10;

  Scorpion();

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
  bool gameStacksAlternateColors() override { return false; }
  bool canStillRedeal() override { return false; }
  int turnOverCardCount() override { return 3; }
  int redeals() override { return kUnlimitedRedeals; }

  virtual int tableauCount() { return 7; }
  virtual int numberOfDecks() { return 1; }

  // Gives a completed king-to-ace run at the top of the column to the next foundation; false when there
  // is none (or every foundation is taken).
  bool checkForStackToMove(Stack* column);

  Deck* getStock() const { return stock_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }
  int getCompletedRuns() const { return completedRuns_; }

 protected:
  // How the games of the family deal and what their empty columns take.
  struct Deal {
    int cardsPerColumn;
    int columnsWithFaceDown;  // counted from the left
    int faceDownCards;        // in each of those columns
    int foundationPitches;    // the first foundation's distance from the stock, in pitches
  };
  Deal deal();
  bool emptyColumnTakesAnyCard();
  bool isColumn(BitHolder* holder) const;

  Deck* stock_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  // The first tableauCount() are in play; the others stay null.
  std::array<Stack*, kMaxColumns> columns_{};
  int completedRuns_ = 0;
};

class Scorpion2 : public Scorpion {};

class Wasp : public Scorpion {};

class ThreeBlindMice : public Scorpion {
 public:
  int tableauCount() override { return 10; }
  bool insetRequired() override { return false; }
};
