#pragma once

#include <string>

#include "pieces/card.h"

// Serial-number arithmetic of the standard pack: 1-13 suit 0, 14-26 suit 1, 27-39 suit 2, 40-52 suit 3.
namespace serial {
inline constexpr int kCardsPerSuit = 13;
inline constexpr int kCardsPerPack = 52;
inline constexpr int kAce = 1;
inline constexpr int kKing = 13;
constexpr int suitOf(int n) {
  return (n - 1) / kCardsPerSuit;
}
constexpr int rankOf(int n) {
  return (n - 1) % kCardsPerSuit + 1;
}
// Suits 0 and 3 share colour 1, suits 1 and 2 colour 0.
constexpr int colorOf(int n) {
  return (suitOf(n) == 0 || suitOf(n) == 3) ? 1 : 0;
}
// Ace high: 2..14.
constexpr int pokerRankOf(int n) {
  return (n - 1) % kCardsPerSuit == 0 ? 14 : (n - 1) % kCardsPerSuit + 1;
}
}  // namespace serial

// A card of the standard pack whose front is a sheet frame named for the chosen face set.
class PlayingCard : public Card {
 public:
  static PlayingCard* initWithSerialNumber(int serial);

  int suit() const { return serial::suitOf(serial_); }
  int rank() const { return serial::rankOf(serial_); }
  int color() const { return serial::colorOf(serial_); }
  int pokerRank() const { return serial::pokerRankOf(serial_); }

  void createFront() override;

  // The front frame name of a serial number for a face-set choice.
  static std::string frontFrameName(int serial, int faceSet);

 protected:
  PlayingCard() = default;
};
