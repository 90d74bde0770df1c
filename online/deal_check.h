// Checks a deal received from the challenge server before it may be stored or offered: the state-string
// grammar ("-" and a header digit, then "-HH-SSS-F" per card) and the card count of its game.
#pragma once

#include <string_view>

namespace online {

inline constexpr int kCatalogueGames = 54;
// The catalogue entry the server never serves and no table offers.
inline constexpr int kUnservedGame = 45;

// Cards a fresh deal of catalogue game `game` holds (104, 52 or 48), or 0 for no such game.
int cardsForGame(int game);
// Characters of a deal of that game: the header plus nine per card.
int dealLengthForGame(int game);
// True when `deal` follows the grammar and holds exactly the cards of catalogue game `game`.
bool dealFitsGame(std::string_view deal, int game);

}  // namespace online
