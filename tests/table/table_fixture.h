#pragma once

// Runs the real table layer headless: a fresh data directory, the off-screen view of a given size, the
// table scene, and frames stepped by hand. Touches go through the engine's input path.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "table/tarrow_solitaire.h"

class TableFixture : public ::testing::Test {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;

  void SetUp() override;
  void TearDown() override;

  // Starts the program's table in the current data directory (as a run of the program does).
  void launch(float width = 1280, float height = 800);
  // Launches and lays out the sorted columns as the start of the game in play.
  void launchSorted();
  // Ends it the way the program ends: the game is saved, the engine torn down.
  void shutDown();

  void step(int frames);
  TarrowSolitaire* table() const { return TarrowSolitaire::instance(); }
  CardGame* game() const { return table() ? table()->getCurrentGame() : nullptr; }

  void touchDown(const eng::Vec2& p);
  void touchMove(const eng::Vec2& p);
  void touchUp(const eng::Vec2& p);
  void tapAt(const eng::Vec2& p);
  // A world point of the card with this serial where the table's hit test finds it.
  eng::Vec2 pointOfCard(int serial) const;
  bool tapCard(int serial);

  // Four columns of one suit each, king at the bottom and ace on top, face up: won by 52 taps.
  static std::string sortedColumns();

  std::string dataDir_;
};
