#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class MultiDeck;
class Stack;

// Thieves of Egypt: two packs, ten columns down in alternating colours with kings on empty columns, eight
// foundations up in suit from the ace, and a stock turned one card at a time onto a waste, once more
// after one redeal. Forty Thieves builds in suit, moves one card at a time, fills empty columns with any
// card and has no redeal; Thirty Thieves plays Forty Thieves with one pack and four foundations.
class ThievesOfEgypt : public CardGame {
 public:
  static constexpr int kColumns = 10;
  static constexpr int kMaxFoundations = 8;
  static constexpr int kPitchDivisor = 11;
  static constexpr int kPortraitSpacingSteps = 7;
  static constexpr int kLandscapeSpacingSteps = 10;
  static constexpr std::array<int, kColumns> kEgyptColumnCards = {1, 3, 5, 7, 9, 10, 8, 6, 4, 2};
  static constexpr int kFortyCardsPerColumn = 4;
  static constexpr int kThirtyCardsPerColumn = 3;
  // Holder numbers in creation order.
  static constexpr int kStockNumber = 0;
  static constexpr int kWasteNumber = 1;
  static constexpr int kFirstFoundationNumber = 2;

  ThievesOfEgypt();

  void setUpBoard() override;
  bool canBitMoveFrom(Bit* bit, BitHolder* from) override;
  bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool clickedBit(Bit* bit) override;
  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool actionForEmptyHolder(BitHolder* holder) override;
  bool undoActionFinished() override;
  Player* checkForWinner() override;
  bool gameCanAutoMove() override { return true; }
  bool gameStacksAlternateColors() override { return !fortyThievesVariation(); }
  bool canStillRedeal() override;

  virtual bool fortyThievesVariation() { return false; }

  Deck* getStock() const { return stock_; }
  MultiDeck* getWaste() const { return waste_; }
  Deck* getFoundation(int i) const { return foundations_[static_cast<std::size_t>(i)]; }
  Stack* getColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }
  int getFoundationCount() const { return foundationCount_; }
  // The holder number of the first column, which follows the foundations.
  int firstColumnNumber() const { return kFirstFoundationNumber + foundationCount_; }

 protected:
  bool isThirty() const;
  bool isColumn(BitHolder* holder) const;
  bool isFoundation(BitHolder* holder) const;
  // The column rule without the empty-column case: Forty Thieves in suit, Thieves of Egypt alternating.
  bool buildsOn(const PlayingCard* card, const PlayingCard* top);

  Deck* stock_ = nullptr;
  MultiDeck* waste_ = nullptr;
  std::array<Deck*, kMaxFoundations> foundations_{};
  std::array<Stack*, kColumns> columns_{};
  int foundationCount_ = kMaxFoundations;
};

class FortyThieves : public ThievesOfEgypt {
 public:
  bool fortyThievesVariation() override { return true; }
};

class ThirtyThieves : public FortyThieves {};
