#include "solver/visited.h"

namespace solver {

namespace {
constexpr std::size_t kFirstSlots = std::size_t{1} << 14;
// Zero marks an empty slot, so a key of zero is stored as this one.
constexpr std::uint64_t kZeroKey = 0x8000000000000001ull;
}  // namespace

VisitedSet::VisitedSet(std::size_t maxBytes) : maxSlots_(maxBytes / sizeof(std::uint64_t)) {
  std::size_t first = kFirstSlots;
  while (first > maxSlots_ && first > 16) first /= 2;
  slots_.assign(first, 0);
}

bool VisitedSet::grow() {
  const std::size_t next = slots_.size() * 2;
  if (next > maxSlots_) return false;
  std::vector<std::uint64_t> old;
  old.swap(slots_);
  slots_.assign(next, 0);
  const std::size_t mask = next - 1;
  for (std::uint64_t key : old) {
    if (!key) continue;
    std::size_t at = static_cast<std::size_t>(key) & mask;
    while (slots_[at]) at = (at + 1) & mask;
    slots_[at] = key;
  }
  return true;
}

VisitedSet::Insert VisitedSet::insert(std::uint64_t key) {
  if (!key) key = kZeroKey;
  // At most seven eighths full: the probes stay short.
  if ((used_ + 1) * 8 > slots_.size() * 7 && !grow()) {
    // Still answer for keys already in: a full table only refuses new ones.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(key) & mask; slots_[at]; at = (at + 1) & mask)
      if (slots_[at] == key) return Insert::kSeen;
    return Insert::kFull;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(key) & mask;
  while (slots_[at]) {
    if (slots_[at] == key) return Insert::kSeen;
    at = (at + 1) & mask;
  }
  slots_[at] = key;
  ++used_;
  return Insert::kNew;
}

}  // namespace solver
