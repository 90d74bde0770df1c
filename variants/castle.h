#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Beleaguered Castle: four foundations in a central column, up in suit from the ace, between two wings
// of face-up rows; a row's outer card moves alone onto a foundation or onto an outer card one rank
// higher. Any card fills an empty row.
class Castle : public CardGame {
 public:
  static constexpr int kFoundations = 4;
  static constexpr int kMaxRows = 10;
  static constexpr int kRowSpacingSteps = 14;
  static constexpr int kFirstFoundationNumber = 0;
  static constexpr int kFirstRowNumber = 4;

  Castle();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override { return true; }
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return true; }
  bool canStillRedeal() override { return false; }
  bool insetRequired() override { return true; }

  int rowCount() const;
  Deck* getFoundation(int i) const { return foundations_[i]; }
  Stack* getRow(int i) const { return rows_[i]; }

 protected:
  bool isFortress() const;
  int foundationIndex(BitHolder* holder) const;
  int rowIndex(BitHolder* holder) const;

  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kMaxRows> rows_{};
};

// Fortress: ten rows and no aces set out; rows build down in suit only.
class Fortress : public Castle {};
