#pragma once

// The solver's view of a table: per holder an array of card bytes, plus the few counters the rules read.
// It knows nothing of the scene graph; a Table (the holder list of a dealt game) says what each holder
// number is, and a state string fills the holders.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace solver {

// A card byte: the serial number (1 to 52) in the low six bits, the face-up flag in bit 6. Copies of the
// same card in games with several packs are the same byte; the rules never tell them apart.
using CardByte = std::uint8_t;
inline constexpr CardByte kFaceUp = 0x40;
inline constexpr CardByte kSerialMask = 0x3f;

constexpr int serialOf(CardByte c) {
  return c & kSerialMask;
}
constexpr bool isFaceUp(CardByte c) {
  return (c & kFaceUp) != 0;
}
// Suit 0 to 3, rank 1 (ace) to 13 (king), colour 0 for suits 0 and 3, 1 for suits 1 and 2.
constexpr int suitOf(CardByte c) {
  return (serialOf(c) - 1) / 13;
}
constexpr int rankOf(CardByte c) {
  return (serialOf(c) - 1) % 13 + 1;
}
constexpr int colourOf(CardByte c) {
  return (suitOf(c) == 1 || suitOf(c) == 2) ? 1 : 0;
}
constexpr CardByte makeCard(int serial, bool faceUp) {
  return static_cast<CardByte>(serial | (faceUp ? kFaceUp : 0));
}
constexpr CardByte cardOf(int suit, int rank, bool faceUp = true) {
  return makeCard(suit * 13 + rank, faceUp);
}

// What kind of piece holder the game built: a pile (shows its top card: stocks, wastes, foundations,
// cells), a waste that fans its top three, or a fanned column.
enum class HolderKind : std::uint8_t { kPile, kWaste, kFan, kOther };

// Role tags, as the game's holders carry them.
namespace roles {
inline constexpr int kStock = 1;
inline constexpr int kTableau = 2;
inline constexpr int kFoundation = 3;
inline constexpr int kCanfieldWaste = 4;
inline constexpr int kKlondikeWaste = 5;
inline constexpr int kReserve = 6;
inline constexpr int kFreeCell = 7;
inline constexpr int kSidePile = 8;
inline constexpr int kExcluded = 99999;
}  // namespace roles

struct HolderInfo {
  int role = 0;
  HolderKind kind = HolderKind::kOther;
};

// The holders of one game, by holder number, and the cards its deal holds. Taken once per game from a
// dealt game object (solver/game/table_from_game.h), or written by hand in tests.
struct Table {
  int game = -1;
  std::vector<HolderInfo> holders;
  // How many copies of each serial (index 1 to 52) the deal holds; 0 for cards the game leaves out.
  std::array<int, 53> copies{};
  int cardCount() const;
  // Holder numbers with this role, ascending.
  std::vector<int> withRole(int role) const;
};

// One holder's cards, bottom (or first in the state string) first, top last.
struct Pile {
  static constexpr int kCapacity = 104;
  std::uint8_t size = 0;
  std::array<CardByte, kCapacity> cards{};

  bool empty() const { return size == 0; }
  CardByte top() const { return cards[size - 1u]; }
  CardByte at(int i) const { return cards[static_cast<std::size_t>(i)]; }
  CardByte& at(int i) { return cards[static_cast<std::size_t>(i)]; }
  void push(CardByte c) { cards[size++] = c; }
  CardByte pop() { return cards[--size]; }
  bool operator==(const Pile& o) const;
};

// Counters the rules read besides the cards. `redealsLeft` follows the state string's header (-1 for
// unlimited); the family may keep what else it needs in `counters` (base rank, rounds of a deal...)
// and must derive it from the cards when a position is read.
struct Position {
  std::vector<Pile> piles;
  int redealsLeft = 0;
  std::array<int, 4> counters{};

  Pile& pile(int holder) { return piles[static_cast<std::size_t>(holder)]; }
  const Pile& pile(int holder) const { return piles[static_cast<std::size_t>(holder)]; }
  bool operator==(const Position& o) const = default;
};

// Reads a state string for this table. False (with a one-line reason in `error`) when the header or a
// record is malformed, a record names a missing or left-out holder or a serial outside 1 to 52, a card
// appears more often than the deal holds it, or cards are missing. On failure `out` is left unchanged.
[[nodiscard]] bool readState(const std::string& text, const Table& table, Position& out, std::string& error);
// The state string of a position, as the game writes it (holders in number order, left-out ones skipped).
std::string writeState(const Table& table, const Position& position);

}  // namespace solver
