#pragma once

// The bridge from a real, dealt game to the solver: the holder table of the game, positions read from
// its state string, and moves turned into the calls the touch code makes.

#include <string>

#include "solver/position.h"

class CardGame;

namespace solver {

// The holders of the running game (the holder registry) and the cards of its deal.
Table describeTable(int game, CardGame& cardGame);

}  // namespace solver
