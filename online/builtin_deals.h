#pragma once

// The built-in winnable deals: one per catalogue game, each the position right after that game's deal
// as a state string, each proven winnable by the solver and replayed to a win by the test suite
// (tests/solver/data/builtin_deals.jsonl holds their solutions).

#include <map>
#include <string>

// Catalogue index -> deal. Games without a proven deal yet have no entry.
const std::map<int, std::string>& builtInDeals();
// The built-in deal of game `g`, or the empty text (no deal for the game, or `g` outside 0 to 53).
std::string builtInDealFor(int g);
