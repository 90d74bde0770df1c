#pragma once

#include <string>

#include "game/tw_games.h"

namespace solvertest {

struct Budget {
  // Monkey steps per game in the agreement test.
  int walk = 14;
  unsigned seed = 20261224;
};

inline Budget& budget() {
  static Budget b;
  return b;
}

// Test-name suffix: the catalogue index and the game's name in letters and digits.
inline std::string gameName(int game) {
  std::string name = std::to_string(game) + "_";
  for (const char* c = getHumanNameForGame(game); c && *c; ++c)
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) name += *c;
  return name;
}

}  // namespace solvertest
