// The game state string on real games built headless: any bytes read as a state string never crash
// the game, and the position they leave reads back to itself (reading a string twice gives the same
// position). The first byte picks the game; each input starts from a fresh deal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "game/tw_games.h"
#include "table/tarrow_solitaire.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/headless_table.h"

namespace {

// One game of several families: one deck, two decks, free cells, a pyramid, a grid, a clock.
constexpr TWGames kGames[] = {kKlondike3Card, kFreecell,      kSpider4Suit,    kPyramid,
                              kGaps,          kClockPatience, kDoubleKlondike, kYukon};
TarrowSolitaire* gTable = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every game start saves the game before it into this store.
  const std::filesystem::path base = fuzz::scratchFolder();
  const std::string store = (base / ("tarrow-fuzz-state-" + std::to_string(getpid()) + ".store")).string();
  std::filesystem::remove(store);
  gTable = startHeadlessTable(store);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const TWGames game = kGames[data[0] % (sizeof kGames / sizeof kGames[0])];
  const std::string state(reinterpret_cast<const char*>(data + 1), size - 1);
  gTable->reallyStartGame(game);
  TarrowSolitaire::setTimeMultiplier(0);
  CardGame* cardGame = gTable->getCurrentGame();
  if (!cardGame) return 0;
  LOADERROR = 0;
  cardGame->setStateString(state);
  const std::string once = cardGame->stateString();
  cardGame->setStateString(once);
  const std::string twice = cardGame->stateString();
  if (once != twice) {
    std::fprintf(stderr, "game %d: the state read back differs\n  %s\n  %s\n", static_cast<int>(game),
                 once.c_str(), twice.c_str());
    std::abort();
  }
  // Nothing of one input outlives it (the fuzzer counts what an input leaves behind as a leak).
  gTable->closeGame();
  eng::Director::getInstance()->stepFrame(1.0f / 60);
  return 0;
}
