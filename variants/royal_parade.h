#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Royal Parade: two packs; a grid of three rows of eight places built up by threes from the 2, the 3 and
// the 4 of each row; aces are thrown on an aces pile; eight reserves get eight new cards per stock tap.
class RoyalParade : public CardGame {
 public:
  static constexpr int kRows = 3;
  static constexpr int kPlacesPerRow = 8;
  static constexpr int kPlaces = kRows * kPlacesPerRow;
  static constexpr int kReserves = 8;
  static constexpr int kPitchDivisor = 12;
  // Four card heights and six gaps of the pitch: the grid's three rows and one reserve card.
  static constexpr float kHeightPitchDivisor = 6.1f;
  static constexpr int kSpacingSteps = 10;
  static constexpr int kRankStep = 3;
  // A grid place's user value is this plus the base rank of its row.
  static constexpr int kBaseValueOffset = 100;
  static constexpr int kFirstBaseRank = 2;
  static constexpr int kGridMovePoints = 250;
  static constexpr int kAllCards = 104;
  // The deal looks at most this many cards for the three base cards.
  static constexpr int kBaseSearchLimit = 103;
  static constexpr int kStockNumber = 0;
  static constexpr int kAcesPileNumber = 1;
  static constexpr int kFirstPlaceNumber = 2;
  static constexpr int kFirstReserveNumber = 26;

  RoyalParade();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override { return true; }
  Player* checkForWinner() override;
  int redeals() override { return kUnlimitedRedeals; }
  int turnOverCardCount() override { return 3; }
  bool gameCanAutoMove() override { return true; }
  bool insetRequired() override { return true; }
  bool canStillRedeal() override { return false; }

  Deck* getStock() const { return stock_; }
  Deck* getAcesPile() const { return acesPile_; }
  Stack* getReserve(int i) const { return reserves_[i]; }
  // Places of the top row first, each row left to right.
  Deck* getPlace(int i) const { return grid_[i]; }

 private:
  // The place's cards run b, b + 3, b + 6, ... from the bottom.
  static bool holdsValidParade(Deck* place);

  Deck* stock_ = nullptr;
  Deck* acesPile_ = nullptr;
  std::array<Stack*, kReserves> reserves_{};
  std::array<Deck*, kPlaces> grid_{};
};

// Royal Parade Suited: each place is also built in one suit.
class RoyalParadeSuit : public RoyalParade {};
