#include "online/builtin_deals.h"

namespace {

// Written by tools/solver/make_builtin_deals.sh from proven, replayed solutions.
const std::map<int, std::string> kDeals = {
#include "online/builtin_deals_data.inc"
};

}  // namespace

const std::map<int, std::string>& builtInDeals() {
  return kDeals;
}

std::string builtInDealFor(int g) {
  const auto it = kDeals.find(g);
  return it == kDeals.end() ? std::string() : it->second;
}
