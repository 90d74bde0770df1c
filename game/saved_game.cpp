#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
    // The end of a game (and the win counted with it) waits for the disk, so that not even a power
    // cut loses it; the statistics and the void saved game go in one flush.
    if (!StatTracking::writeStats(true)) store->flush(true);
    return true;
  }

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
  // Stale entries of an earlier, longer save are found in the store itself, not through the stored
  // "numTurns", which may be anything after a hand edit.
  store->deleteNumberedKeys("key", written);
  store->deleteNumberedKeys("score", written);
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

namespace {

// What the store holds of a saved game, read and checked before anything on the table changes.
struct SavedRecord {
  int numTurns = -1;
  int currentTurn = 0;
  int score = 0;
  int redeals = 0;
  std::string state;
  std::vector<std::pair<std::string, int>> turns;
};

bool inRange(int value, int lo, int hi) {
  return value >= lo && value <= hi;
}

// Copies the main values of a saved game that could not be resumed under "damaged_..." keys, so that
// it can be looked at later, and voids it so that it is reported once.
void keepDamagedRecord(eng::SettingsStore* store, const std::string& why) {
  for (const char* key : {"numTurns", "currentTurn", "gameNumber", "gamescore", "redeals"})
    store->setIntegerForKey(std::string("damaged_") + key, store->getIntegerForKey(key, 0));
  store->setStringForKey("damaged_state", store->getStringForKey("state", ""));
  store->setStringForKey("damaged_reason", why);
  store->setBoolForKey("realsave", false);
  store->flush();
  std::fprintf(stderr,
               "tarrow-solitaire: the saved game could not be resumed (%s); a new game is dealt and the "
               "damaged record is kept under the keys damaged_*\n",
               why.c_str());
}

}  // namespace

bool CardGame::loadGame() {
  SaveGuard guard;
  if (!guard.entered) return false;
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  if (!store->getBoolForKey("realsave", false)) return false;
  if (!store->hasKey("numTurns")) return false;
  if (store->getIntegerForKey("gameNumber", -1) != runningGameNumber()) return false;

  // Everything is read and checked first: a record that does not describe a complete game of this
  // table is not resumed at all, so the fresh deal that replaces it is not counted as a lost game.
  SavedRecord record;
  record.numTurns = store->getIntegerForKey("numTurns", -1);
  record.currentTurn = store->getIntegerForKey("currentTurn", 0);
  record.score = store->getIntegerForKey("gamescore", 0);
  record.redeals = store->getIntegerForKey("redeals", redealsLeft_);
  record.state = store->getStringForKey("state", "");
  std::string why;
  if (!inRange(record.numTurns, 1, kMaxSavedTurns)) {
    why = "bad number of turns " + std::to_string(record.numTurns);
  } else if (!inRange(record.currentTurn, 0, kMaxTurnCount)) {
    why = "bad turn counter " + std::to_string(record.currentTurn);
  } else if (!inRange(record.score, -kMaxScore, kMaxScore)) {
    why = "bad score " + std::to_string(record.score);
  } else if (!inRange(record.redeals, kUnlimitedRedeals, 9)) {
    why = "bad redeal count " + std::to_string(record.redeals);
  } else if (!stateStringFitsTable(record.state)) {
    why = "the position does not hold this game's cards";
  }
  for (int i = 0; why.empty() && i + 1 < record.numTurns; ++i) {
    const std::string key = numberedKey("key%d", i);
    if (!store->hasKey(key)) {
      why = "turn " + std::to_string(i) + " is missing";
      break;
    }
    const std::string state = store->getStringForKey(key, "");
    const int score = store->getIntegerForKey(numberedKey("score%d", i).c_str(), 0);
    if (!inRange(score, -kMaxScore, kMaxScore) || !stateStringFitsTable(state)) {
      why = "turn " + std::to_string(i) + " is damaged";
      break;
    }
    record.turns.emplace_back(state, score);
  }
  if (!why.empty()) {
    keepDamagedRecord(store, why);
    return false;
  }

  turns_.clear();
  std::string previous;
  for (const auto& [state, score] : record.turns) {
    if (state == previous) continue;
    auto* turn = new Turn();
    turn->game = this;
    turn->state = state;
    turn->turnNumber = static_cast<int>(turns_.size());
    turn->score = score;
    turn->gameId = gameId_;
    turns_.emplace_back(turn);
    previous = state;
  }
  score_ = record.score;
  redealsLeft_ = record.redeals;
  auto* last = new Turn();
  last->game = this;
  last->state = record.state;
  last->score = score_;
  last->gameId = gameId_;
  turns_.emplace_back(last);
  setStateString(record.state);
  turnCount_ = record.currentTurn;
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
