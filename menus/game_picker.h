#pragma once

#include <functional>
#include <string>
#include <vector>

// The game picker's order and row texts, kept free of the engine so that they can be checked on
// their own. The menu asks for names and favourites through the two functions it passes in.
namespace game_picker {

using NameOf = std::function<const char*(int game)>;
using IsFavourite = std::function<bool(int game)>;

// The number of the preview picture "game_%d.png" of a catalogue game (0 for anything unknown).
int pictureNumberForGame(int game);

// Catalogue indexes 0 to 53 whose display names do not begin with "x", in catalogue order.
std::vector<int> offeredGames(const NameOf& nameOf);

// Sorts favourites first, each group in ascending byte order of the display names, with adjacent
// swaps until a pass swaps nothing. True when anything moved.
bool sortGames(std::vector<int>& order, const NameOf& nameOf, const IsFavourite& isFavourite);

// The texts of a picker row.
std::string playedText(int finished);
std::string highScoreText(int highScore);
std::string winsText(int wins);
std::string lossesText(int losses);

// The vertical scroll, in percent, that brings row `row` of `rows` into view when the menu opens.
float scrollPercentForRow(int row, int rows);

// The game picker's rows joined with "|", as the test scripts print them.
std::string joinedNames(const std::vector<int>& order, const NameOf& nameOf);

}  // namespace game_picker
