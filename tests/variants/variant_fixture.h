#pragma once

// Builds a game headless (table core, a game layer of a given size, time multiplier 0 while dealing,
// frames stepped by hand and drawn) and drives it through the same calls the touch code makes, with the
// touch driver the solver's replayer uses.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "game/tw_games.h"
#include "pieces/bit.h"
#include "pieces/bit_holder.h"

class TarrowSolitaire;

class VariantFixture : public ::testing::Test {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  // Sets the screen (frame) size; call before startGame to play in portrait.
  void setScreenSize(float width, float height);
  // Deals the game of that catalogue index through the table's game start.
  CardGame* startGame(int catalogueIndex);
  template <class T>
  T* game() const {
    return dynamic_cast<T*>(game_);
  }
  CardGame* cardGame() const { return game_; }
  TarrowSolitaire* table() const { return table_; }

  // Steps the director frame by frame.
  void stepFrames(int frames);
  // Steps until no card, holder or layer runs an action (at most `maxFrames`), then a few more frames
  // for the delayed redisplays and shrinks.
  void settle(int maxFrames = 600);

  BitHolder* holder(int number) const { return BitHolder::getUndoBitFor(number); }
  // The top card of a holder, or null.
  Bit* topOf(int number) const;
  Bit* topOf(BitHolder* holder) const;

  // A tap on a piece, as the touch code performs it: lift, put back, then clickedBit. Returns the game's
  // answer (false also when the holder or the game refused the lift). Settles afterwards.
  bool tap(Bit* piece);
  // A tap that hits a holder but no piece: actionForEmptyHolder. Settles afterwards.
  bool tapEmpty(BitHolder* holder);
  // A drag of `piece` (a card; a card inside a column lifts the run above it) dropped on `to`, as the
  // touch code performs it. True when the drop was taken and the move recorded. Settles afterwards.
  bool drag(Bit* piece, BitHolder* to);

  std::string state() const { return game_->stateString(); }
  void setState(const std::string& s);

  // The serials of a holder's cards, bottom first, face-down ones negated.
  std::vector<int> serialsOf(int number) const;

  TarrowSolitaire* table_ = nullptr;
  CardGame* game_ = nullptr;
  std::string settingsPath_;
};
