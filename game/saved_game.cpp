#include <cstdio>
#include <string>

#include "game/card_game.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "stats/stat_tracking.h"
#include "table/table_entry.h"

namespace {

// Keeps saving and loading from nesting.
bool gSaveGuard = false;

struct SaveGuard {
  bool entered = false;
  SaveGuard() {
    if (!gSaveGuard) entered = gSaveGuard = true;
  }
  ~SaveGuard() {
    if (entered) gSaveGuard = false;
  }
};

std::string numberedKey(const char* pattern, int i) {
  char key[32];
  std::snprintf(key, sizeof key, pattern, i);
  return key;
}

int runningGameNumber() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  return table ? static_cast<int>(table->getCurrentIndex()) : -1;
}

}  // namespace

bool CardGame::isSavingOrLoading() {
  return gSaveGuard;
}

// The saved turns are numbered consecutively as they are written ("key0", "key1", ...), leaving out
// turns of another game and a turn whose state repeats the one written before it; "numTurns" is the
// number written plus the final "state". The loader reads exactly those indexes, so entries left by an
// earlier, longer save are never read back (and are deleted here). Everything is one flush of the
// store, so a kill at any moment leaves the old saved game or the new one.
bool CardGame::saveGame() {
  SaveGuard guard;
  if (!guard.entered) return false;
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  if (checkForWinner() || deckIsDead()) {
    store->setBoolForKey("realsave", false);
    store->flush();
    return true;
  }
  const int previousTurns = store->getIntegerForKey("numTurns", -1);

  int written = 0;
  std::string lastWritten;
  const int recorded = static_cast<int>(turns_.size());
  for (int i = 0; i + 1 < recorded; ++i) {
    const Turn& turn = *turns_[static_cast<size_t>(i)];
    if (turn.gameId != gameId_) continue;
    if (written > 0 && turn.state == lastWritten) continue;
    store->setStringForKey(numberedKey("key%d", written).c_str(), turn.state);
    store->setIntegerForKey(numberedKey("score%d", written).c_str(), turn.score);
    lastWritten = turn.state;
    ++written;
  }
  for (int i = written; i + 1 < previousTurns; ++i) {
    store->deleteValueForKey(numberedKey("key%d", i).c_str());
    store->deleteValueForKey(numberedKey("score%d", i).c_str());
  }
  store->setBoolForKey("realsave", true);
  store->setIntegerForKey("numTurns", written + 1);
  store->setIntegerForKey("currentTurn", turnCount_);
  store->setIntegerForKey("gameNumber", runningGameNumber());
  store->setIntegerForKey("gamescore", score_);
  store->setIntegerForKey("redeals", redealsLeft_);
  store->setStringForKey("state", stateString());
  // The statistics go into the same store; the one flush below covers both.
  StatTracking::writeStats();
  store->flush();
  return true;
}

bool CardGame::loadGame() {
  SaveGuard guard;
  if (!guard.entered) return false;
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  if (!store->getBoolForKey("realsave", false)) return false;
  const int numTurns = store->getIntegerForKey("numTurns", -1);
  if (numTurns == -1 || numTurns < 1) return false;
  if (store->getIntegerForKey("gameNumber", -1) != runningGameNumber()) return false;

  turns_.clear();
  std::string previous;
  for (int i = 0; i + 1 < numTurns; ++i) {
    const std::string state = store->getStringForKey(numberedKey("key%d", i).c_str(), "");
    if (state.empty()) return false;
    if (state == previous) continue;
    auto* turn = new Turn();
    turn->game = this;
    turn->state = state;
    turn->turnNumber = static_cast<int>(turns_.size());
    turn->score = store->getIntegerForKey(numberedKey("score%d", i).c_str(), 0);
    turn->gameId = gameId_;
    turns_.emplace_back(turn);
    previous = state;
  }
  score_ = store->getIntegerForKey("gamescore", 0);
  redealsLeft_ = store->getIntegerForKey("redeals", redealsLeft_);
  const std::string state = store->getStringForKey("state", "");
  if (state.empty()) return false;
  auto* last = new Turn();
  last->game = this;
  last->state = state;
  last->score = score_;
  last->gameId = gameId_;
  turns_.emplace_back(last);
  setStateString(state);
  turnCount_ = store->getIntegerForKey("currentTurn", 0);
  last->turnNumber = turnCount_;
  return true;
}

std::vector<std::pair<std::string, std::string>> CardGame::sheetsForFaceSet(int choice) {
  switch (choice) {
    case 0:
      return {{"ipcardshd.plist", "ipcardshd.pvr.ccz"}};
    case 3:
      return {{"ipcards-cleanhd.plist", "ipcards-cleanhd.pvr.ccz"}};
    case 5:
      return {{"easyreadHD-0.plist", "easyreadHD-0.png"}, {"easyreadHD-1.plist", "easyreadHD-1.png"}};
    default:
      return {{"ipcards-classichd.plist", "ipcards-classichd.pvr.ccz"}};
  }
}

void CardGame::hideAllCards() {
  if (cardsHidden_) return;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) BitHolder::getUndoBitFor(i)->setVisible(false);
  hiddenFaceSet_ = TarrowSolitaire::currentDeckChoice();
  cardsHidden_ = true;
}

void CardGame::showAllCards() {
  if (!cardsHidden_) return;
  const int choice = TarrowSolitaire::currentDeckChoice();
  if (choice != hiddenFaceSet_) {
    for (const auto& [plist, texture] : sheetsForFaceSet(choice))
      eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
    for (eng::Node* node : TarrowSolitaire::getBitList()) {
      auto* card = dynamic_cast<Card*>(node);
      if (card && card->isFaceUp()) card->createFront();
    }
  }
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) BitHolder::getUndoBitFor(i)->setVisible(true);
  cardsHidden_ = false;
}
