#include "tools/solver/deals.h"

#include <algorithm>
#include <map>
#include <vector>

#include "solver/position.h"

namespace tools {

namespace {

constexpr std::size_t kHeader = 2;
constexpr std::size_t kRecord = 9;
constexpr std::size_t kSerialAt = 4;
constexpr std::size_t kSerialDigits = 3;

}  // namespace

std::string freshDeal(solver::HeadlessGame& game, const solver::Family& family, std::mt19937_64& rng) {
  // The first deal of each game is the pattern: which places the deal fills, and face up or down.
  static std::map<int, std::string> patterns;
  if (!family.permutableDeal()) {
    game.start(game.index());
    return game.state();
  }
  auto it = patterns.find(game.index());
  if (it == patterns.end()) {
    game.start(game.index());
    it = patterns.emplace(game.index(), game.state()).first;
  }
  std::string deal = it->second;
  std::vector<std::string> serials;
  for (std::size_t at = kHeader; at + kRecord <= deal.size(); at += kRecord)
    serials.push_back(deal.substr(at + kSerialAt, kSerialDigits));
  // Sorted first: the pattern's own order came from the game's unseeded shuffle. Then Fisher-Yates with
  // the seeded generator, so a seed always gives the same deals.
  std::sort(serials.begin(), serials.end());
  for (std::size_t i = serials.size(); i > 1; --i) {
    std::uniform_int_distribution<std::size_t> pick(0, i - 1);
    std::swap(serials[i - 1], serials[pick(rng)]);
  }
  for (std::size_t k = 0; k < serials.size(); ++k)
    deal.replace(kHeader + k * kRecord + kSerialAt, kSerialDigits, serials[k]);
  return deal;
}

bool positionOf(const solver::HeadlessGame& game, const solver::Family& family, const std::string& state,
                solver::Position& out, std::string& error) {
  solver::Position p;
  if (!solver::readState(state, game.holders(), p, error)) return false;
  if (!family.prepare(p, error)) return false;
  out = std::move(p);
  return true;
}

}  // namespace tools
