#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class PlayingCard;
class Stack;

// Freecell and its relatives: the whole pack dealt face up into columns, single cards parked in free
// cells, four foundations built up in suit. One class body holds every rule; the subclasses only change
// flags, and the shared operations ask which game is running with run-time type tests that accept
// subclasses (a Bakers Game test is true for all four relatives, an Eight Off test also for Penguin).
class Freecell : public CardGame {
 public:
  static constexpr int kMaxCells = 8;
  static constexpr int kMaxColumns = 12;
  static constexpr int kFoundations = 4;
  static constexpr int kCardsPerFoundation = 13;
  static constexpr int kSpacingSteps = 14;
  // User values that tell foundations and cells apart (both are decks).
  static constexpr int kFoundationValue = 88;
  static constexpr int kCellValue = 99;
  static constexpr const char* kCellFelt = "felt_02.png";
  // The temporary dealing deck is always holder 0; cells follow.
  static constexpr int kDealingDeckNumber = 0;
  static constexpr int kFirstCellNumber = 1;

  Freecell();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override { return false; }
  eng::RefVector<Bit> isThereAMove(int* code) override;

  // Cells (of those in use) without a card.
  int freeCells() const;

  int getCellCount() const { return cellCount_; }
  int getColumnCount() const { return columnCount_; }
  int getBaseRank() const { return baseRank_; }
  int getEmptyColumnRank() const { return emptyColumnRank_; }
  Deck* getFoundation(int i) const { return foundations_[i]; }
  Deck* getCell(int i) const { return cells_[i]; }
  Stack* getColumn(int i) const { return columns_[i]; }

 protected:
  // Which game is running; each test accepts subclasses.
  bool buildsInSuit() const;
  bool isEightOffLayout() const;
  bool isPenguin() const;
  bool isSeahaven() const;

  int cardsForColumn(int column) const;
  // The base rank and the rank one below it, counting the ace as one above the king.
  void setRanks(int base);
  void showRankImages();
  // The move rules for one card.
  bool fitsFoundation(const PlayingCard* card, Deck* foundation) const;
  bool fitsColumn(const PlayingCard* card, Stack* column) const;
  bool fitsEmptyColumn(const PlayingCard* card) const;
  bool buildsOnInColumn(const PlayingCard* card, const PlayingCard* top) const;
  bool isFoundation(BitHolder* holder) const;
  bool isCell(BitHolder* holder) const;
  bool isColumn(BitHolder* holder) const;

  std::array<Deck*, kFoundations> foundations_{};
  std::array<Deck*, kMaxCells> cells_{};
  std::array<Stack*, kMaxColumns> columns_{};
  int cellCount_ = 4;
  int columnCount_ = 8;
  int baseRank_ = 1;
  int emptyColumnRank_ = 13;
};

// Columns build down in suit.
class BakersGame : public Freecell {};

// Eight cells and eight columns of six; the four cards left over start in the cells.
class EightOff : public BakersGame {};

// Seven columns of seven, seven cells; the foundations start with the rank of the first card dealt and
// turn the corner, a king may go on an ace, and any same-suit run moves at once.
class PenguinSolitaire : public EightOff {
 public:
  bool gameStacksAlternateColors() override { return false; }
  bool foundationsBuildInSuit() override { return true; }
};

// Ten columns of five, two foundations at each end of the top row, kings only in empty columns.
class SeahavenTowers : public BakersGame {
 public:
  bool gameStacksAlternateColors() override { return false; }
  bool foundationsBuildInSuit() override { return true; }
};
