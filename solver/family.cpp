/*
 * Maps each game index to the factory that builds its move generator, reduces positions to 64-bit
 * transposition keys, and turns moves to and from text. The rule files claim their indexes through
 * `registerFamily` while static objects are initialised; `makeFamily` later looks up the table's
 * game and lets the stored factory build a family or refuse. Keys form in two steps: `hashPile`
 * condenses each holder to one word, then `mix` folds the words into a running value whose order
 * counts.
 */
#include "solver/family.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "game/tw_games.h"

namespace solver {

namespace {

// A null `factory` marks a free slot.
struct Entry {
  const char* name = nullptr;
  FamilyFactory factory = nullptr;
};

// Built on the first call, so registrations from other source files find it ready whatever order
// their initialisers run in.
std::array<Entry, kNumberOfGames>& entries() {
  static std::array<Entry, kNumberOfGames> table{};
  return table;
}

}  // namespace

// A refused index is skipped and the others still go in, so false can mean a partial registration.
// `name` is kept as a pointer and must outlive the table.
bool registerFamily(std::initializer_list<int> games, const char* name, FamilyFactory factory) {
  bool ok = factory != nullptr;
  for (int g : games) {
    if (g < 0 || g >= kNumberOfGames || entries()[static_cast<std::size_t>(g)].factory) {
      ok = false;
      continue;
    }
    entries()[static_cast<std::size_t>(g)] = Entry{name, factory};
  }
  return ok;
}

bool hasFamily(int game) {
  return game >= 0 && game < kNumberOfGames && entries()[static_cast<std::size_t>(game)].factory;
}

const char* familyName(int game) {
  return hasFamily(game) ? entries()[static_cast<std::size_t>(game)].name : "";
}

std::unique_ptr<Family> makeFamily(const Table& table, std::string& error) {
  if (!hasFamily(table.game)) {
    error = "no solver for game " + std::to_string(table.game);
    return nullptr;
  }
  return entries()[static_cast<std::size_t>(table.game)].factory(table, error);
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  // A 64-bit finaliser over the running value: cheap, and every input bit reaches every output bit.
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Card bytes include the face-up bit, so turning a card changes the key.
std::uint64_t hashPile(const Pile& pile) {
  std::uint64_t h = 0x51ed27u + pile.size;
  const CardByte* cards = pile.cards.data();
  int i = 0;
  // Eight card bytes at a time, each word folded in by a multiply and a shift; the size (in the seed)
  // tells a short last word's zero bytes from cards.
  for (; i + 8 <= pile.size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, cards + i, sizeof word);
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  }
  // With 19 cards the loop takes 16 and this word the last 3; an empty pile folds in zero.
  std::uint64_t word = 0;
  std::memcpy(&word, cards + i, static_cast<std::size_t>(pile.size - i));
  return mix(h, word);
}

const std::vector<std::vector<int>>& Family::groups() const {
  // `interchangeable` is virtual, so the base constructor could not ask the derived class;
  // `call_once` also lets threads share one family.
  std::call_once(groupsOnce_, [this] { groups_ = interchangeable(); });
  return groups_;
}

std::uint64_t Family::hash(const Position& position) const {
  // Small tables (the most holders a game has is well under this) live on the stack.
  constexpr std::size_t kStackHolders = 128;
  std::array<std::uint64_t, kStackHolders> onStack{};
  std::vector<std::uint64_t> onHeap;
  const std::size_t n = position.piles.size();
  std::uint64_t* piles = onStack.data();
  if (n > kStackHolders) {
    onHeap.resize(n);
    piles = onHeap.data();
  }
  for (std::size_t h = 0; h < n; ++h) piles[h] = hashPile(position.piles[h]);
  std::array<std::uint64_t, kStackHolders> sorted{};
  for (const std::vector<int>& group : groups()) {
    if (group.size() > kStackHolders) continue;
    for (std::size_t k = 0; k < group.size(); ++k) sorted[k] = piles[static_cast<std::size_t>(group[k])];
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(group.size()));
    // Hashes 9, 4, 6 in a group go back as 4, 6, 9, so any order of those piles gives the same
    // key.
    for (std::size_t k = 0; k < group.size(); ++k) piles[static_cast<std::size_t>(group[k])] = sorted[k];
  }
  std::uint64_t key = mix(0x7a11u, static_cast<std::uint64_t>(position.redealsLeft + 2));
  for (int c : position.counters) key = mix(key, static_cast<std::uint64_t>(c));
  for (std::size_t h = 0; h < n; ++h) key = mix(key, piles[h]);
  return key;
}

std::string describe(const Move& move) {
  char text[48];
  switch (move.action) {
    case Action::kDrag:
      std::snprintf(text, sizeof text, "drag %d:%d>%d", move.from, move.index, move.to);
      break;
    case Action::kTapCard:
      std::snprintf(text, sizeof text, "tapcard %d:%d", move.from, move.index);
      break;
    case Action::kTapHolder:
      std::snprintf(text, sizeof text, "tapholder %d", move.from);
      break;
  }
  return text;
}

bool parseMove(const std::string& text, Move& out) {
  int a = 0, b = 0, c = 0;
  char tail = 0;
  Move m;
  // `tail` converts only if text follows the move: "drag 3:5>7x" yields 4, not 3, and is refused.
  if (std::sscanf(text.c_str(), "drag %d:%d>%d%c", &a, &b, &c, &tail) == 3) {
    m = Move{Action::kDrag, 0, 0, 0, 0};
  } else if (std::sscanf(text.c_str(), "tapcard %d:%d%c", &a, &b, &tail) == 2) {
    m = Move{Action::kTapCard, 0, 0, 0, 1};
  } else if (std::sscanf(text.c_str(), "tapholder %d%c", &a, &tail) == 1) {
    m = Move{Action::kTapHolder, 0, 0, 0, 0};
  } else {
    return false;
  }
  // Checked before narrowing, as 256 would wrap to holder 0; `out` stays untouched on failure.
  if (a < 0 || a > 255 || b < 0 || b > 255 || c < 0 || c > 255) return false;
  m.from = static_cast<std::uint8_t>(a);
  m.index = static_cast<std::uint8_t>(b);
  m.to = static_cast<std::uint8_t>(c);
  out = m;
  return true;
}

}  // namespace solver
