#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class Stack;

// Zilch: a race against a computer opponent. Each side has its own pack (stock, waste, a 13-card
// reserve) and four columns; both build on eight shared foundations. The computer makes one move a
// second.
class Zilch : public CardGame {
 public:
  static constexpr int kSides = 2;
  static constexpr int kPlayer = 0;
  static constexpr int kComputer = 1;
  static constexpr int kFoundations = 8;
  static constexpr int kColumns = 4;
  static constexpr int kReserveCards = 13;
  static constexpr int kPitchDivisor = 14;
  static constexpr int kSpacingSteps = 10;
  static constexpr int kTurnCount = 3;
  static constexpr float kUpsideDown = 180.0f;

  Zilch();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool deckIsDead() override;
  bool gameHasAI() override { return true; }
  void updateAI() override;
  bool gameCanAutoMove() override { return true; }
  int redeals() override { return kUnlimitedRedeals; }
  int turnOverCardCount() override { return kTurnCount; }

  bool redeal();

  // The computer's side of the rules.
  bool AIClickedBit(Bit* bit);
  bool AIRedeal();
  bool AIBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to);
  bool AIBitMoveFrom(Bit* bit, BitHolder* from);

  Deck* getStock(int side) const { return stocks_[side]; }
  MultiDeck* getWaste(int side) const { return wastes_[side]; }
  Stack* getReserve(int side) const { return reserves_[side]; }
  Deck* getFoundation(int i) const { return foundations_[i]; }
  Stack* getPlayerColumn(int i) const { return playerColumns_[i]; }
  Stack* getComputerColumn(int i) const { return computerColumns_[i]; }
  // A side has won the race when its stock, waste, reserve and columns are all empty.
  bool sideIsCleared(int side) const;

 private:
  bool isComputerHolder(BitHolder* holder) const;
  bool isPlayerColumn(BitHolder* holder) const;
  bool isComputerColumn(BitHolder* holder) const;
  // The rules both sides share: foundations up in suit from the ace, columns down in alternating colours.
  bool foundationTakes(Bit* bit, Deck* foundation) const;
  static bool columnTakes(Bit* bit, Stack* column);
  // A tap's column rule: a top card of the other colour one rank higher, or a king into an empty column.
  static bool columnTakesOnTap(PlayingCard* card, Stack* column);
  Deck* firstFoundationFor(PlayingCard* card) const;
  // A tap of either side: its stock turns three cards; a card goes to a foundation or one of the side's
  // columns, a run to another of its columns.
  bool tapFor(int side, Bit* bit);
  void turnStock(int side);

  std::array<Deck*, kSides> stocks_{};
  std::array<MultiDeck*, kSides> wastes_{};
  std::array<Stack*, kSides> reserves_{};
  std::array<Deck*, kFoundations> foundations_{};
  std::array<Stack*, kColumns> playerColumns_{};
  std::array<Stack*, kColumns> computerColumns_{};
  bool dead_ = false;
};
