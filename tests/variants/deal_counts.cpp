// Every deal of every offered game holds its whole pack: after the deal each serial number lies in the
// game's holders once per pack, over many deals. The shuffle draws from the C library's arc4random,
// which cannot be seeded; this binary supplies its own, seeded, so that a failing deal can be replayed
// from the seed it prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "tests/variants/variant_fixture.h"

namespace {
std::mt19937 gDealSource;
}  // namespace

// Stands in for the C library's generator in this binary only (the linker takes the program's own
// definition first).
extern "C" std::uint32_t arc4random() noexcept {
  return static_cast<std::uint32_t>(gDealSource());
}

namespace {

constexpr std::uint32_t kFirstSeed = 20261224;
constexpr int kCardsPerPack = 52;
// Enough deals that a fault of half a percent of deals shows up in nearly every run.
constexpr int kDealsPerGame = 40;
constexpr int kDealsOfCastle = 1500;

// The games that deal from two packs (104 cards); every other offered game deals one pack of 52.
// Spider 1 Suit and Spider 2 Suit repeat one or two suits to make up their 104.
const int kTwoPackGames[] = {kThievesOfEgypt,    kFortyThieves,   kRedAndBlack,     kRoyalParade,
                             kRoyalParadeSuited, kDoubleCanfield, kSpider4Suit,     kSpider1Suit,
                             kSpider2Suit,       kMrsMop,         kDoubleKlondike,  kDoubleKlondike1Card,
                             kTexasPatience,     kTexasFury,      kDemonsAndThieves};

bool offered(int game) {
  const std::string name = getHumanNameForGame(game);
  return !unsupportedGame(game) && !name.empty() && name[0] != 'x';
}

// Gaps and Montana take the four aces out of the deal by their rules, leaving the gaps.
constexpr int kAcesOut[] = {kGaps, kMontana};
constexpr int kAces = 4;

int packCards(int game) {
  for (int g : kTwoPackGames)
    if (g == game) return 2 * kCardsPerPack;
  for (int g : kAcesOut)
    if (g == game) return kCardsPerPack - kAces;
  return kCardsPerPack;
}

bool acesOut(int game) {
  return game == kAcesOut[0] || game == kAcesOut[1];
}

std::vector<int> offeredGames() {
  std::vector<int> games;
  for (int g = 0; g < kNumberOfGames; ++g)
    if (offered(g)) games.push_back(g);
  return games;
}

class DealCountTest : public VariantFixture, public ::testing::WithParamInterface<int> {
 protected:
  // How many times each serial number lies in the game's holders, with a note of what else lies there.
  std::array<int, kCardsPerPack + 1> countSerials(std::string& odd) const {
    std::array<int, kCardsPerPack + 1> count{};
    auto tally = [&](Card* card) {
      const int n = card ? card->getSerialNumber() : 0;
      if (n < 1 || n > kCardsPerPack) {
        odd += " serial " + std::to_string(n);
        return;
      }
      ++count[static_cast<std::size_t>(n)];
    };
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = BitHolder::getUndoBitFor(i);
      if (auto* stack = dynamic_cast<Stack*>(h)) {
        for (Bit* bit : stack->cards()) tally(dynamic_cast<Card*>(bit));
      } else if (auto* deck = dynamic_cast<Deck*>(h)) {
        for (Card* card : deck->cards()) tally(card);
      } else if (h && h->bit()) {
        tally(dynamic_cast<Card*>(h->bit()));
      }
    }
    return count;
  }
};

TEST_P(DealCountTest, EveryDealHoldsTheWholePack) {
  const int game = GetParam();
  const int cards = packCards(game);
  const int deals = game == kBeleagueredCastle ? kDealsOfCastle : kDealsPerGame;
  int faulty = 0;
  for (int d = 0; d < deals && faulty < 3; ++d) {
    const std::uint32_t seed = kFirstSeed + static_cast<std::uint32_t>(d);
    gDealSource.seed(seed);
    startGame(game);
    std::string odd;
    const auto count = countSerials(odd);
    // Each serial the pack holds lies there equally often, and the serials add up to the whole pack
    // (short of the aces the rules take out).
    int total = 0;
    int copies = 0;
    std::string uneven;
    for (int n = 1; n <= kCardsPerPack; ++n) {
      const int k = count[static_cast<std::size_t>(n)];
      total += k;
      if (k == 0) continue;
      if (acesOut(game) && (n - 1) % 13 == 0) uneven += " ace " + std::to_string(n);
      if (copies == 0) copies = k;
      if (k != copies) uneven += " " + std::to_string(n) + "x" + std::to_string(k);
    }
    if (total != cards || !uneven.empty() || !odd.empty()) {
      ++faulty;
      ADD_FAILURE() << getHumanNameForGame(game) << ", seed " << seed << ": " << total << " cards of "
                    << cards << ";" << uneven << odd << "\n  deal: " << state();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OfferedGames, DealCountTest, ::testing::ValuesIn(offeredGames()),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return "game" + std::to_string(row.param);
                         });

TEST(DealCountTable, NamesOnlyOfferedGames) {
  for (int g : kTwoPackGames) EXPECT_TRUE(offered(g)) << g;
  EXPECT_EQ(offeredGames().size(), 51u);
}

}  // namespace
