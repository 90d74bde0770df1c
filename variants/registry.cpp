/*
 * Keeps one table from catalogue index to the function that builds the game. Game files fill it
 * through registerGame() from static initialisers, and createGame() calls the stored function
 * later; a null entry means the index is free.
 */
#include "variants/registry.h"

#include <array>

#include "game/card_game.h"
#include "game/tw_games.h"

namespace {

// Indexes above the catalogue stay unregistered; the factory falls back for them.
std::array<GameFactory, kNumberOfGames>& factories() {
  // Built on first use, so registration works whatever order the files' static objects are
  // initialised in.
  static std::array<GameFactory, kNumberOfGames> table{};
  return table;
}

}  // namespace

bool registerGame(int catalogueIndex, GameFactory factory) {
  if (catalogueIndex < 0 || catalogueIndex >= kNumberOfGames || !factory) return false;
  GameFactory& slot = factories()[static_cast<size_t>(catalogueIndex)];
  if (slot) return false;
  slot = factory;
  return true;
}

CardGame* createGame(int catalogueIndex) {
  if (catalogueIndex < 0 || catalogueIndex >= kNumberOfGames) return nullptr;
  GameFactory factory = factories()[static_cast<size_t>(catalogueIndex)];
  return factory ? factory() : nullptr;
}

std::vector<int> registeredGames() {
  std::vector<int> indexes;
  for (int i = 0; i < kNumberOfGames; ++i) {
    if (factories()[static_cast<size_t>(i)]) indexes.push_back(i);
  }
  return indexes;
}

CardGame* createGameOrFallback(int catalogueIndex) {
  // The fallback is looked up in the same table, so the result is still null if kKlondike1Card
  // isn't registered.
  if (CardGame* game = createGame(catalogueIndex)) return game;
  return createGame(kKlondike1Card);
}
