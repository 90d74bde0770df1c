/*
 * Decides whether a text has the exact shape of a fresh deal for a given game. The game index
 * gives a card count, the count gives the only length accepted, and dealFitsGame then checks the
 * text record by record.
 */
#include "online/deal_check.h"

#include <algorithm>
#include <array>

namespace online {

namespace {

constexpr int kHeaderLength = 2;
constexpr int kRecordLength = 9;
constexpr int kMaxSerial = 52;
constexpr std::array kTwoDeckGames = {4, 5, 6, 7, 8, 12, 13, 14, 15, 26, 41, 42, 43, 44, 50};
constexpr std::array kNoAceGames = {21, 22};

bool digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// A result of 0 doubles as "no such game", and the other two functions rely on it to refuse the
// index.
int cardsForGame(int game) {
  if (game < 0 || game >= kCatalogueGames || game == kUnservedGame) return 0;
  if (std::find(kTwoDeckGames.begin(), kTwoDeckGames.end(), game) != kTwoDeckGames.end()) return 104;
  if (std::find(kNoAceGames.begin(), kNoAceGames.end(), game) != kNoAceGames.end()) return 48;
  return 52;
}

int dealLengthForGame(int game) {
  const int cards = cardsForGame(game);
  // With 52 cards this is 2 + 9 * 52 = 470 characters; with 104 it is 938.
  return cards == 0 ? 0 : kHeaderLength + kRecordLength * cards;
}

bool dealFitsGame(std::string_view deal, int game) {
  const int length = dealLengthForGame(game);
  if (length == 0 || deal.size() != static_cast<std::size_t>(length)) return false;
  if (deal[0] != '-' || !digit(deal[1])) return false;
  // The exact length checked above guarantees that every record is a full nine characters, so the
  // fixed indexes stay in range.
  for (std::size_t at = kHeaderLength; at < deal.size(); at += kRecordLength) {
    const std::string_view r = deal.substr(at, kRecordLength);
    if (r[0] != '-' || !digit(r[1]) || !digit(r[2]) || r[3] != '-' || !digit(r[4]) || !digit(r[5]) ||
        !digit(r[6]) || r[7] != '-' || (r[8] != '0' && r[8] != '1'))
      return false;
    // Record "-05-013-1" gives serial 13. Repeated serials pass, as two-deck games need them.
    const int serial = (r[4] - '0') * 100 + (r[5] - '0') * 10 + (r[6] - '0');
    if (serial < 1 || serial > kMaxSerial) return false;
  }
  return true;
}

}  // namespace online
