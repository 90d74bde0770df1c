#pragma once

// Fresh deals for the solver's tool, deterministic for a seed where the family allows it.

#include <random>
#include <string>

#include "solver/family.h"
#include "solver/game/headless_game.h"

namespace tools {

// A deal of the game's index: the cards of one real deal shuffled over its places with `rng` when the
// family says any arrangement is a deal; else a deal made by the game itself (not reproducible).
std::string freshDeal(solver::HeadlessGame& game, const solver::Family& family, std::mt19937_64& rng);
// Reads a state string of the game into a position the family has prepared; false with the reason.
bool positionOf(const solver::HeadlessGame& game, const solver::Family& family, const std::string& state,
                solver::Position& out, std::string& error);

}  // namespace tools
