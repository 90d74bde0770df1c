// The game-driven solver tests. `--soak N` raises the agreement test's walk to N steps per game (the
// suit runs a short walk); every test shares one headless engine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "solver/game/headless_game.h"
#include "tests/solver/game_budget.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--soak") == 0 && i + 1 < argc) solvertest::budget().walk = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      solvertest::budget().seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
  }
  solver::HeadlessGame::initEngine();
  return RUN_ALL_TESTS();
}
