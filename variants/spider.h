#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class PlayingCard;
class Stack;

// Spider: two packs in ten columns built down regardless of suit; only runs of one suit move together,
// and a complete run from king to ace leaves for one of eight foundations by itself. The stock deals a
// card onto every column. Mrs. Mop deals everything face up into thirteen columns and has no stock.
class Spider : public CardGame {
 public:
  static constexpr int kFoundations = 8;
  static constexpr int kMaxColumns = 13;
  static constexpr int kSpiderColumns = 10;
  static constexpr int kMrsMopColumns = 13;
  static constexpr int kRunLength = 13;
  static constexpr const char* kFoundationFelt = "felt_02.png";
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kFirstFoundationNumber = 1;
  static constexpr int kFirstColumnNumber = 9;

  Spider();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return false; }
  bool canStillRedeal() override { return false; }
  bool gameStacksAlternateColors() override { return false; }

  // There is no redeal in this family.
  int redeal() { return 0; }
  // Sends a finished king-to-ace run on top of the column to the first empty foundation.
  bool checkForStackToMove(Stack* column);
  // How well a tapped card would sit on the holder: the length of the same-suit run on its top.
  static int stackLength(BitHolder* holder);

  Deck* getStock() const { return stock_; }
  Deck* getFoundation(int i) const { return foundations_[i]; }
  Stack* getColumn(int i) const { return columns_[i]; }
  int getColumnCount() const { return columnCount_; }

 protected:
  // The pack of the running game: two full packs, or one or two suits repeated.
  Deck* makePack() const;
  // Eight foundations from firstX rightwards, P apart; x mirrored as W - x when asked.
  void placeFoundations(float firstX, float y, float pitch, bool mirror);
  // Builds the columns on `frame` and deals each its cards from `pack`.
  void dealColumns(Deck* pack, eng::Rect frame, float pitch, float step);
  // Deals one card onto every column; false when a column is empty or shows a face-down card.
  bool dealRow();
  // The column a tapped card or run goes to, or null: the best-scoring column that takes it, first
  // among those whose top card has its suit, then among the others.
  Stack* tapTarget(Bit* bit, BitHolder* source);

  Deck* stock_ = nullptr;
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kMaxColumns> columns_{};
  std::array<Stack*, kMaxColumns> stacks_{};
  int columnCount_ = kSpiderColumns;
};

class SpiderOneSuit : public Spider {};
class SpiderTwoSuit : public Spider {};

class MrsMop : public Spider {
 public:
  void setUpBoard() override;
};
