#pragma once

#include <array>

#include "game/card_game.h"

class Deck;
class Stack;

// Bisley: the aces start four foundations built up in suit, the kings start four more built down in
// suit; thirteen columns of face-up cards build up or down in suit, one card at a time.
class Bisley : public CardGame {
 public:
  static constexpr int kSuits = 4;
  static constexpr int kColumns = 13;
  static constexpr int kShortColumns = 4;
  static constexpr int kShortColumnCards = 3;
  static constexpr int kLongColumnCards = 4;
  static constexpr int kPitchDivisor = 14;
  static constexpr int kSpacingSteps = 10;
  // User value of an ace foundation; a king foundation carries its suit instead.
  static constexpr int kAceFoundationValue = -1;
  static constexpr int kFirstAceFoundationNumber = 0;
  static constexpr int kFirstKingFoundationNumber = 4;
  static constexpr int kFirstColumnNumber = 8;

  Bisley();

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
  int redeals() override { return kUnlimitedRedeals; }

  Deck* getAceFoundation(int i) const { return aceFoundations_[i]; }
  Deck* getKingFoundation(int i) const { return kingFoundations_[i]; }
  Stack* getColumn(int i) const { return columns_[i]; }

 private:
  // The foundation rules shared by drops and taps.
  bool aceFoundationTakes(Deck* foundation, PlayingCard* card) const;
  bool kingFoundationTakes(Deck* foundation, PlayingCard* card) const;
  bool isColumn(BitHolder* holder) const;

  std::array<Deck*, kSuits> aceFoundations_{};
  std::array<Deck*, kSuits> kingFoundations_{};
  std::array<Stack*, kColumns> columns_{};
};
