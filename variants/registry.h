#pragma once

#include <vector>

#include "game/tw_games.h"

class CardGame;

// The game factory. Each family file registers its catalogue indexes with a static initializer:
//   static const bool registered = registerGame(kKlondike1Card, [] () -> CardGame* { return new
//   KlondikeOneCard; });
using GameFactory = CardGame* (*)();

// Returns false when the index is out of range or already taken (the first registration stays).
bool registerGame(int catalogueIndex, GameFactory factory);
// A new game object for the index (owned by the caller), or null when nothing is registered for it.
CardGame* createGame(int catalogueIndex);
// The registered catalogue indexes in ascending order.
std::vector<int> registeredGames();
// What the table builds for an index: the registered game, or a Klondike 1 Card game for anything
// without a class of its own.
CardGame* createGameOrFallback(int catalogueIndex);
