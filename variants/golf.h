#pragma once

#include <array>
#include <span>

#include "game/card_game.h"

class Deck;
class PlayingCard;

// Golf: every layout card is played onto one waste pile, a rank above or below its top card; the stock
// turns one card onto the waste when no play is wanted. Plays in a row without a turn of the stock build
// a streak that multiplies each play's points.
class GolfGame : public CardGame {
 public:
  static constexpr int kColumns = 7;
  static constexpr int kColumnCards = 5;
  static constexpr int kPitchDivisor = 8;
  static constexpr int kSpacingSteps = 6;
  static constexpr int kPackSize = 52;
  static constexpr const char* kStockFelt = "felt_0.png";
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstLayoutNumber = 2;

  GolfGame();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool insetRequired() override { return true; }
  int turnOverCardCount() override { return 1; }
  bool canStillRedeal() override { return false; }
  int multiplier() override { return streak_; }

  // Whether ranks turn the corner: an ace on a king and a king on an ace.
  virtual bool allowTurnAroundCorner() { return false; }
  // The single-card piles of the layout (none in Golf, whose layout is columns).
  virtual std::span<Deck* const> layoutSlots() const { return {}; }

  Deck* getStock() const { return stock_; }
  Deck* getWaste() const { return waste_; }
  int getStreak() const { return streak_; }

 protected:
  // Stock and waste side by side at the bottom centre (Golf and Tri Peaks).
  void placeStockAndWaste(float layerWidth, float cardWidth, float pitch, int stockValue, int wasteValue);
  // Turns the stock's top card onto the waste, face up.
  void turnFirstCard();

  Deck* stock_ = nullptr;
  Deck* waste_ = nullptr;
  int streak_ = 1;
};

class GolfAround : public GolfGame {
 public:
  bool allowTurnAroundCorner() override { return true; }
};

// Single-card piles that unlock as the cards covering them are played (Tri Peaks, Pyramid Golf).
class GolfSlots {
 public:
  static constexpr int kSlots = 28;

 protected:
  std::array<Deck*, kSlots> slots_{};
};

class TriPeaks : public GolfGame, protected GolfSlots {
 public:
  static constexpr int kPitchDivisor = 11;
  static constexpr int kRows = 4;

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool allowTurnAroundCorner() override { return true; }
  std::span<Deck* const> layoutSlots() const override { return slots_; }

  Deck* getSlot(int i) const { return slots_[i]; }
};

class PyramidGolf : public GolfGame, protected GolfSlots {
 public:
  static constexpr int kPitchDivisor = 9;
  static constexpr int kRows = 7;
  // Stock, waste (user value 99) and the bottom row (21-27) are always free.
  static constexpr int kLastCoveredSlot = 20;

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool allowTurnAroundCorner() override { return true; }
  std::span<Deck* const> layoutSlots() const override { return slots_; }
  bool insetRequired() override { return false; }

  Deck* getSlot(int i) const { return slots_[i]; }
};
