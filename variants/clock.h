#pragma once

#include <array>

#include "game/card_game.h"

class Deck;

// The clock face shared by the two clock games: twelve hour places on a circle, the ace at one o'clock
// round to the queen at twelve, and the king's place inside.
struct ClockFace {
  static constexpr int kHours = 12;
  static constexpr float kDegreesPerHour = 30.0f;

  eng::Vec2 centre;
  // The length the radii are shares of.
  float radiusBase;

  // Where hour i sits on a circle of radius r (a share of the radius base), and its turn in degrees.
  eng::Vec2 hourPosition(int hour, float radius) const;
  static float hourRotation(int hour);
};

// Clock Patience: twelve face-down piles outside the hours and four cards in the centre; each face-up
// card goes to its hour and turns up the top card of the pile at that hour.
class ClockGame : public CardGame {
 public:
  static constexpr int kPitchDivisor = 14;
  static constexpr float kHourRadius = 0.23f;
  static constexpr float kPileRadius = 0.38f;
  static constexpr int kCardsPerPile = 4;
  static constexpr int kPointsPerCard = 100;
  // User value of an outer pile: no card's rank.
  static constexpr int kPileValue = 99;
  static constexpr int kCentreNumber = 0;
  static constexpr int kKingNumber = 1;
  static constexpr int kFirstHourNumber = 2;

  ClockGame();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder*) override { return false; }
  bool undoActionFinished() override { return true; }
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return false; }
  bool insetRequired() override { return true; }
  bool canStillRedeal() override { return false; }

  Deck* getCentre() const { return centre_; }
  Deck* getKingPlace() const { return king_; }
  // Hour 1 to 12.
  Deck* getHour(int hour) const { return hours_[hour - 1]; }
  Deck* getPile(int hour) const { return piles_[hour - 1]; }

 private:
  Deck* placeForRank(int rank) const;

  Deck* centre_ = nullptr;
  Deck* king_ = nullptr;
  std::array<Deck*, ClockFace::kHours> hours_{};
  std::array<Deck*, ClockFace::kHours> piles_{};
};

// German Clock: cards from a stock and waste go to their hours in alternating colours, following one
// suit until every place shows it.
class GermanClock : public CardGame {
 public:
  static constexpr int kPitchDivisor = 12;
  static constexpr float kHourRadius = 0.35f;
  static constexpr int kStartRedeals = 2;
  static constexpr int kCardsPerHour = 4;
  static constexpr int kPointsPerCard = 100;
  static constexpr int kNoSuit = -1;
  static constexpr int kPlaces = ClockFace::kHours + 1;
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstHourNumber = 2;
  static constexpr int kKingNumber = 14;

  GermanClock();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return false; }
  bool canStillRedeal() override;

  Deck* getStock() const { return stock_; }
  Deck* getWaste() const { return waste_; }
  Deck* getHour(int hour) const { return places_[hour - 1]; }
  Deck* getKingPlace() const { return places_[ClockFace::kHours]; }
  int getCurrentSuit() const { return currentSuit_; }

 private:
  void showRedeals();

  Deck* stock_ = nullptr;
  Deck* waste_ = nullptr;
  // The twelve hours, then the king's place.
  std::array<Deck*, kPlaces> places_{};
  int currentSuit_ = kNoSuit;
};
