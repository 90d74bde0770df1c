#pragma once

// The set of positions already searched, by their 64-bit keys: open addressing, grown by doubling up
// to a byte bound. A full table makes the search give up; it never forgets a position, which is what
// keeps a "lost" verdict honest.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace solver {

class VisitedSet {
 public:
  explicit VisitedSet(std::size_t maxBytes);
  enum class Insert { kNew, kSeen, kFull };
  Insert insert(std::uint64_t key);
  std::size_t bytes() const { return slots_.size() * sizeof(std::uint64_t); }
  std::size_t size() const { return used_; }

 private:
  bool grow();
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
  std::size_t maxSlots_ = 0;
};

}  // namespace solver
