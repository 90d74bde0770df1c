#pragma once

// One search for every family: depth-first with an explicit stack and a bounded transposition table, or
// best-first on the family's score, with forced moves, move ordering and limits on nodes, memory and time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/family.h"

namespace solver {

enum class Verdict : std::uint8_t { kWon, kLost, kGaveUp };
const char* verdictName(Verdict v);  // "won", "lost", "gaveup"

struct Limits {
  std::uint64_t nodes = 5'000'000;
  std::size_t memoryBytes = std::size_t{256} << 20;
  double seconds = 2.0;
};

struct Result {
  Verdict verdict = Verdict::kGaveUp;
  // For a win: the moves from the start, forced moves included.
  std::vector<Move> solution;
  std::uint64_t nodes = 0;
  double seconds = 0;
  // The most memory the search held at once (transposition table and stack), in bytes.
  std::size_t peakBytes = 0;
};

Result solve(const Family& family, const Position& start, const Limits& limits);

}  // namespace solver
