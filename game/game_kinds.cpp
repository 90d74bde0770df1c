/*
 * Keeps one list of type tests per game kind, filled by registration and read by lookups.
 */
#include "game/game_kinds.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

// The local static is built on first use, so registrations run by static initializers in other
// files find it ready.
std::array<std::vector<GameKindTest>, static_cast<std::size_t>(GameKind::Count)>& kindTests() {
  static std::array<std::vector<GameKindTest>, static_cast<std::size_t>(GameKind::Count)> tests;
  return tests;
}

}  // namespace

bool registerGameKind(GameKind kind, GameKindTest test) {
  if (!test || kind == GameKind::Count) return false;
  kindTests()[static_cast<std::size_t>(kind)].push_back(test);
  return true;
}

bool isGameOfKind(const CardGame* game, GameKind kind) {
  if (!game || kind == GameKind::Count) return false;
  for (GameKindTest test : kindTests()[static_cast<std::size_t>(kind)]) {
    if (test(game)) return true;
  }
  return false;
}
