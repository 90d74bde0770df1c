#include "solver/search.h"

#include <algorithm>
#include <chrono>
#include <queue>
#include <unordered_map>

#include "solver/visited.h"

namespace solver {

const char* verdictName(Verdict v) {
  switch (v) {
    case Verdict::kWon:
      return "won";
    case Verdict::kLost:
      return "lost";
    case Verdict::kGaveUp:
      return "gaveup";
  }
  return "gaveup";
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kClockEvery = 1024;
// The nodes best-first has before a beam takes over (kBestFirstThenBeam).
constexpr std::uint64_t kBestFirstTry = 20'000;
// The visited set may take this share of the memory bound; the rest is for the stack or the open list.
constexpr std::size_t kVisitedShareNum = 3;
constexpr std::size_t kVisitedShareDen = 4;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The moves to try at a position, best first: the forced move alone when there is one.
void movesToTry(const Family& family, const Position& p, const Move* previous, MoveList& out) {
  out.clear();
  Move forced;
  if (family.forcedMove(p, forced)) {
    out.push_back(forced);
    return;
  }
  family.searchMoves(p, out);
  std::erase_if(out, [&](const Move& m) { return family.prune(p, m, previous); });
  thread_local std::vector<std::pair<int, Move>> ranked;
  ranked.clear();
  for (const Move& m : out) ranked.emplace_back(family.priority(p, m), m);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = ranked[i].second;
}

struct Frame {
  MoveList moves;
  std::size_t next = 0;
  Move made;
  Undo undo;
};

Result depthFirst(const Family& family, const Position& start, const Limits& limits) {
  const Clock::time_point t0 = Clock::now();
  Result result;
  VisitedSet visited(limits.memoryBytes / kVisitedShareDen * kVisitedShareNum);
  Position p = start;
  if (family.won(p)) {
    result.verdict = Verdict::kWon;
    return result;
  }
  visited.insert(family.hash(p));
  // Frames are kept when the search backs up, so that a deeper one reuses its move list's room.
  std::vector<Frame> stack(1);
  stack.reserve(256);
  std::size_t depth = 1;
  movesToTry(family, p, nullptr, stack[0].moves);
  std::size_t stackBytes = 0;
  auto finish = [&](Verdict v) {
    result.verdict = v;
    result.seconds = since(t0);
    result.peakBytes = std::max(result.peakBytes, visited.bytes() + stackBytes);
    return result;
  };
  while (depth > 0) {
    Frame& top = stack[depth - 1];
    if (top.next >= top.moves.size()) {
      if (--depth == 0) break;
      Frame& parent = stack[depth - 1];
      family.undo(p, parent.made, parent.undo);
      continue;
    }
    const Move m = top.moves[top.next++];
    top.made = m;
    top.undo = family.apply(p, m);
    ++result.nodes;
    if (family.won(p)) {
      for (std::size_t k = 0; k < depth; ++k) result.solution.push_back(stack[k].made);
      return finish(Verdict::kWon);
    }
    if (result.nodes >= limits.nodes) return finish(Verdict::kGaveUp);
    if (result.nodes % kClockEvery == 0) {
      stackBytes = 0;
      for (const Frame& f : stack) stackBytes += sizeof(Frame) + f.moves.capacity() * sizeof(Move);
      result.peakBytes = std::max(result.peakBytes, visited.bytes() + stackBytes);
      if (since(t0) >= limits.seconds || visited.bytes() + stackBytes > limits.memoryBytes)
        return finish(Verdict::kGaveUp);
    }
    switch (visited.insert(family.hash(p))) {
      case VisitedSet::Insert::kSeen:
        family.undo(p, m, top.undo);
        continue;
      case VisitedSet::Insert::kFull:
        return finish(Verdict::kGaveUp);
      case VisitedSet::Insert::kNew:
        break;
    }
    // `top` may move when the stack grows.
    const Move previous = m;
    if (depth == stack.size()) stack.emplace_back();
    Frame& next = stack[depth++];
    next.next = 0;
    movesToTry(family, p, &previous, next.moves);
  }
  return finish(Verdict::kLost);
}

// Best-first: the open list keeps, per position, only its parent and the move that reached it; a
// position is rebuilt from the start when it is expanded, which keeps memory small for deep games.
struct Node {
  std::uint32_t parent;
  Move move;
  std::uint16_t depth;
};

Result bestFirst(const Family& family, const Position& start, const Limits& limits) {
  const Clock::time_point t0 = Clock::now();
  Result result;
  VisitedSet visited(limits.memoryBytes / kVisitedShareDen * kVisitedShareNum);
  if (family.won(start)) {
    result.verdict = Verdict::kWon;
    return result;
  }
  constexpr std::uint32_t kRoot = 0xffffffffu;
  std::vector<Node> nodes;
  using Entry = std::pair<long long, std::uint32_t>;
  std::priority_queue<Entry> open;
  visited.insert(family.hash(start));
  Position p = start;
  std::vector<Move> path;
  MoveList moves;
  // The node `p` stands for, as the chain of node ids from the root, with what undoes each step.
  std::vector<std::uint32_t> here;
  std::vector<Undo> hereUndo;
  std::vector<std::uint32_t> chain;
  // Moves `p` to node `id`: back to the nearest ancestor the two share, then forward. Best-first mostly
  // goes on from a node near the last one, so this is short.
  auto rebuild = [&](std::uint32_t id) {
    chain.clear();
    for (std::uint32_t at = id; at != kRoot; at = nodes[at].parent) chain.push_back(at);
    std::reverse(chain.begin(), chain.end());
    std::size_t shared = 0;
    while (shared < here.size() && shared < chain.size() && here[shared] == chain[shared]) ++shared;
    while (here.size() > shared) {
      family.undo(p, nodes[here.back()].move, hereUndo.back());
      here.pop_back();
      hereUndo.pop_back();
    }
    for (std::size_t k = shared; k < chain.size(); ++k) {
      hereUndo.push_back(family.apply(p, nodes[chain[k]].move));
      here.push_back(chain[k]);
    }
    path.clear();
    for (std::uint32_t at : here) path.push_back(nodes[at].move);
  };
  auto bytes = [&] {
    return visited.bytes() + nodes.capacity() * sizeof(Node) + open.size() * sizeof(Entry) * 2;
  };
  auto finish = [&](Verdict v) {
    result.verdict = v;
    result.seconds = since(t0);
    result.peakBytes = std::max(result.peakBytes, bytes());
    return result;
  };
  // Expands the position in `p` reached as node `id`.
  auto expand = [&](std::uint32_t id) -> bool {
    const Move* previous = id == kRoot ? nullptr : &nodes[id].move;
    const std::uint16_t depth = id == kRoot ? 0 : static_cast<std::uint16_t>(nodes[id].depth + 1);
    movesToTry(family, p, previous, moves);
    long long rank = 0;
    for (const Move& m : moves) {
      const Undo u = family.apply(p, m);
      ++result.nodes;
      if (family.won(p)) {
        // `p` already stands for node `id`: its path is the solution so far.
        result.solution = path;
        result.solution.push_back(m);
        return true;
      }
      const VisitedSet::Insert seen = visited.insert(family.hash(p));
      if (seen == VisitedSet::Insert::kNew) {
        nodes.push_back(Node{id, m, depth});
        // Higher scores first; among equals the deeper position, then the better-ordered move.
        const long long key = static_cast<long long>(family.score(p)) * 4096 * 64 + depth * 64 - rank;
        open.emplace(key, static_cast<std::uint32_t>(nodes.size() - 1));
      }
      family.undo(p, m, u);
      ++rank;
      if (seen == VisitedSet::Insert::kFull) {
        result.verdict = Verdict::kGaveUp;
        return false;
      }
    }
    return false;
  };
  result.verdict = Verdict::kLost;
  if (expand(kRoot)) return finish(Verdict::kWon);
  std::uint64_t checked = 0;
  while (!open.empty()) {
    if (result.verdict == Verdict::kGaveUp) return finish(Verdict::kGaveUp);
    if (result.nodes >= limits.nodes) return finish(Verdict::kGaveUp);
    if (++checked % 64 == 0) {
      result.peakBytes = std::max(result.peakBytes, bytes());
      if (since(t0) >= limits.seconds || bytes() > limits.memoryBytes) return finish(Verdict::kGaveUp);
    }
    const std::uint32_t id = open.top().second;
    open.pop();
    rebuild(id);
    if (expand(id)) return finish(Verdict::kWon);
  }
  return finish(result.verdict == Verdict::kGaveUp ? Verdict::kGaveUp : Verdict::kLost);
}

// Beam search: each layer keeps the `width` best of the new positions its moves reach, by the family's
// score; a beam that runs dry starts again four times wider. Positions cut from a beam stay in the
// visited set, so a later layer does not reach them again (this is what keeps the layers small).
Result beam(const Family& family, const Position& start, const Limits& limits) {
  constexpr std::uint32_t kRoot = 0xffffffffu;
  constexpr std::size_t kEntriesPerClock = 64;
  const Clock::time_point t0 = Clock::now();
  Result result;
  if (family.won(start)) {
    result.verdict = Verdict::kWon;
    return result;
  }
  struct Step {
    std::uint32_t parent;
    Move move;
  };
  struct Candidate {
    long long key;
    std::uint32_t order;
    std::uint32_t from;
    Move move;
  };
  struct Entry {
    Position position;
    std::uint32_t step;
  };
  std::vector<Step> steps;
  std::vector<Entry> layer;
  std::vector<Entry> next;
  std::vector<Candidate> candidates;
  MoveList moves;
  auto bytes = [&](const VisitedSet& visited) {
    const std::size_t entry = sizeof(Entry) + start.piles.size() * sizeof(Pile);
    return visited.bytes() + steps.capacity() * sizeof(Step) + candidates.capacity() * sizeof(Candidate) +
           (layer.capacity() + next.capacity()) * entry;
  };
  auto finish = [&](Verdict v) {
    result.verdict = v;
    result.seconds = since(t0);
    return result;
  };
  for (std::size_t width = std::max<std::size_t>(1, family.beamWidth());; width *= 4) {
    VisitedSet visited(limits.memoryBytes / 2);
    visited.insert(family.hash(start));
    steps.clear();
    layer.clear();
    layer.push_back(Entry{start, kRoot});
    bool cut = false;
    while (!layer.empty()) {
      candidates.clear();
      for (std::size_t k = 0; k < layer.size(); ++k) {
        Position& p = layer[k].position;
        const std::uint32_t at = layer[k].step;
        const Move* previous = at == kRoot ? nullptr : &steps[at].move;
        movesToTry(family, p, previous, moves);
        for (const Move& m : moves) {
          const Undo u = family.apply(p, m);
          ++result.nodes;
          if (family.won(p)) {
            for (std::uint32_t s = at; s != kRoot; s = steps[s].parent)
              result.solution.push_back(steps[s].move);
            std::reverse(result.solution.begin(), result.solution.end());
            result.solution.push_back(m);
            result.peakBytes = std::max(result.peakBytes, bytes(visited));
            return finish(Verdict::kWon);
          }
          const VisitedSet::Insert seen = visited.insert(family.hash(p));
          if (seen == VisitedSet::Insert::kNew)
            candidates.push_back(Candidate{family.score(p), static_cast<std::uint32_t>(candidates.size()),
                                           static_cast<std::uint32_t>(k), m});
          family.undo(p, m, u);
          if (seen == VisitedSet::Insert::kFull) return finish(Verdict::kGaveUp);
        }
        if (result.nodes >= limits.nodes) return finish(Verdict::kGaveUp);
        // A wide layer takes long: the clock is read within it too.
        if (k % kEntriesPerClock == kEntriesPerClock - 1 && since(t0) >= limits.seconds)
          return finish(Verdict::kGaveUp);
      }
      result.peakBytes = std::max(result.peakBytes, bytes(visited));
      if (since(t0) >= limits.seconds || bytes(visited) > limits.memoryBytes) return finish(Verdict::kGaveUp);
      if (candidates.size() > width) {
        cut = true;
        auto better = [](const Candidate& a, const Candidate& b) {
          return a.key != b.key ? a.key > b.key : a.order < b.order;
        };
        std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(width),
                         candidates.end(), better);
        candidates.resize(width);
        std::sort(candidates.begin(), candidates.end(), better);
      }
      next.clear();
      for (const Candidate& c : candidates) {
        steps.push_back(Step{layer[c.from].step, c.move});
        next.push_back(Entry{layer[c.from].position, static_cast<std::uint32_t>(steps.size() - 1)});
        family.apply(next.back().position, c.move);
      }
      layer.swap(next);
    }
    if (!cut) return finish(Verdict::kLost);
  }
}

// The solution in the game's own moves: every joined move split up, from the start position on.
std::vector<Move> expanded(const Family& family, const Position& start, const std::vector<Move>& moves) {
  std::vector<Move> out;
  Position p = start;
  for (const Move& m : moves) {
    family.expand(p, m, out);
    family.apply(p, m);
  }
  return out;
}

// The key of the exact position (holders in number order, nothing sorted): a shortcut must land on the
// very position the rest of the solution starts from, since its moves name holders.
std::uint64_t exactKey(const Position& p) {
  std::uint64_t key = mix(0x3c6ef372u, static_cast<std::uint64_t>(p.redealsLeft + 2));
  for (int c : p.counters) key = mix(key, static_cast<std::uint64_t>(c));
  for (const Pile& pile : p.piles) key = mix(key, hashPile(pile));
  return key;
}

bool wins(const Family& family, const Position& start, const std::vector<Move>& moves) {
  Position p = start;
  for (const Move& m : moves) family.apply(p, m);
  return family.won(p);
}

// One pass over a solution: from each position on it, the one move that reaches the latest position
// further on (or a won one) replaces the moves in between. A search that wanders (depth-first in a
// large space) leaves long detours that this cuts out. `budget` counts the moves tried.
std::vector<Move> shortcutPass(const Family& family, const Position& start, const std::vector<Move>& moves,
                               std::uint64_t& budget) {
  const std::size_t n = moves.size();
  std::unordered_map<std::uint64_t, std::size_t> last;
  last.reserve(n + 1);
  Position p = start;
  last[exactKey(p)] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    family.apply(p, moves[i]);
    last[exactKey(p)] = i + 1;
  }
  std::vector<Move> out;
  p = start;
  MoveList options;
  std::size_t i = 0;
  while (i < n) {
    std::size_t reach = i + 1;
    Move step = moves[i];
    if (budget > 0) {
      options.clear();
      family.searchMoves(p, options);
      for (const Move& m : options) {
        if (budget > 0) --budget;
        const Undo u = family.apply(p, m);
        const bool won = family.won(p);
        const auto it = won ? last.end() : last.find(exactKey(p));
        family.undo(p, m, u);
        if (won) {
          reach = n;
          step = m;
          break;
        }
        if (it != last.end() && it->second > reach) {
          reach = it->second;
          step = m;
        }
      }
    }
    family.apply(p, step);
    out.push_back(step);
    i = reach;
  }
  return out;
}

// The solution with its detours cut out, as long as a pass still shortens it and the work stays
// bounded; the original when the shorter one would not win (a key collision, in principle).
std::vector<Move> shortened(const Family& family, const Position& start, std::vector<Move> moves) {
  constexpr int kPasses = 4;
  constexpr std::uint64_t kMovesTried = 40'000'000;
  std::uint64_t budget = kMovesTried;
  for (int pass = 0; pass < kPasses && budget > 0; ++pass) {
    std::vector<Move> shorter = shortcutPass(family, start, moves, budget);
    if (shorter.size() >= moves.size() || !wins(family, start, shorter)) break;
    moves = std::move(shorter);
  }
  return moves;
}

}  // namespace

Result solve(const Family& family, const Position& start, const Limits& limits) {
  Result r;
  switch (family.style()) {
    case SearchStyle::kBestFirst:
      r = bestFirst(family, start, limits);
      break;
    case SearchStyle::kBeam:
      r = beam(family, start, limits);
      break;
    case SearchStyle::kBestFirstThenBeam: {
      Limits first = limits;
      first.nodes = std::min<std::uint64_t>(limits.nodes, kBestFirstTry);
      r = bestFirst(family, start, first);
      if (r.verdict != Verdict::kGaveUp || r.nodes >= limits.nodes || r.seconds >= limits.seconds) break;
      Limits rest = limits;
      rest.nodes = limits.nodes - r.nodes;
      rest.seconds = limits.seconds - r.seconds;
      const std::uint64_t spent = r.nodes;
      const double took = r.seconds;
      const std::size_t peak = r.peakBytes;
      r = beam(family, start, rest);
      r.nodes += spent;
      r.seconds += took;
      r.peakBytes = std::max(r.peakBytes, peak);
      break;
    }
    case SearchStyle::kDepthFirst:
      r = depthFirst(family, start, limits);
      break;
  }
  if (r.verdict == Verdict::kWon) r.solution = expanded(family, start, shortened(family, start, r.solution));
  if (r.verdict == Verdict::kLost && !family.lossIsProof()) r.verdict = Verdict::kGaveUp;
  return r;
}

}  // namespace solver
