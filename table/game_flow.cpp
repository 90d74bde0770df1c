// Starting, re-dealing and restarting games, with the confirmation asked before a game in progress is
// abandoned, and the challenge and winnable starts layered on top.
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "online/builtin_deals.h"
#include "online/parse.h"
#include "pieces/menu_bit.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "variants/registry.h"

namespace {
constexpr int kChallenges = 3;
constexpr int kMoveStep = 5;
constexpr int kScoreStep = 1000;
}  // namespace

// A fresh deal has a turn count of 0 and a won game fails checkForWinner, so neither counts as in
// progress and both can be replaced without a question or a recorded loss.
bool TarrowSolitaire::gameInProgress() const {
  return currentGame_ && !currentGame_->checkForWinner() && currentGame_->getTurnCount() != 0;
}

void TarrowSolitaire::saveCurrentGame() {
  if (currentGame_) currentGame_->saveGame();
  StatTracking::writeStats();
}

void TarrowSolitaire::saveGame() {
  saveCurrentGame();
}

// Every completed turn (and every undo) is saved at once, so a crash, a kill or a power cut loses at
// most the move in flight. Turns ended while a game is being built are saved by the start itself.
void TarrowSolitaire::saveAfterTurn() {
  if (!currentGame_ || rebuilding_ || getTimeMultiplier() == 0) return;
  saveCurrentGame();
}

void TarrowSolitaire::startGameNumbered(TWGames index, bool force) {
  // In landscape, a game with no move left is replaced without asking; in portrait the question
  // comes even then. pendingIndex_ keeps the wanted game while the box is open.
  if (!force && gameInProgress() && (canPlay_ || portrait_)) {
    pendingIndex_ = index;
    MessageBoxPortrait("banner_15.png", kTagNewDeal, kTagRestart, kTagCancel);
    return;
  }
  // Cleared before the start, because setupScoreLabels, reached through reallyStartGame, chooses
  // its labels by this flag.
  challenge_ = false;
  reallyStartGame(index);
  saveCurrentGame();
}

void TarrowSolitaire::redeal() {
  // The request must be raised before the start: reallyStartGame clears winnableDeal_, and
  // offerWinnableDeal then acts on winnableRequest_.
  if (winnableDeal_ && winnableSupplyHasDeals(currentIndex_)) winnableRequest_ = true;
  startGameNumbered(currentIndex_, false);
  updateCanPlay();
}

void TarrowSolitaire::restart() {
  if (gameInProgress()) MessageBox("banner_16.png", kTagRestart, kTagCancel);
}

// Puts the existing game object back to its first-turn state instead of building a new one, so
// layer and variant stay. Does nothing without a game or before the first turn.
void TarrowSolitaire::reallyRestartGame() {
  if (!currentGame_ || currentGame_->getTurns().empty()) return;
  // Held in a local string because the calls below overwrite the game's state.
  const std::string start = currentGame_->firstTurnState();
  currentGame_->setNumberOfPlayers(1);
  currentGame_->setStateString(start);
  currentGame_->setFirstTurnState(start);
  currentGame_->undoActionFinished();
  moveCounter_ = 0;
  currentGame_->setScore(0);
  updateChallengeBadge();
  updateScores();
  updateCanPlay();
}

void TarrowSolitaire::offerWinnableDeal(TWGames index) {
  if (rebuilding_) return;
  if (winnableRequest_) {
    reallyStartWinnable();
    return;
  }
  if (index < 0 || index >= kNumberOfGames) return;
  if (StatTracking::getStatForGame(statStarts, index) != 0 || firstOffer_[static_cast<std::size_t>(index)])
    return;
  // At start-up the game built for a saved game is only its frame: the saved position replaces it at
  // once. A deal laid out on it first would still be moving its cards when the player touches them.
  auto* store = eng::SettingsStore::getInstance();
  if (initialising_ && store->getBoolForKey("realsave", false) &&
      store->getIntegerForKey("gameNumber", -1) == index)
    return;
  firstOffer_[static_cast<std::size_t>(index)] = true;
  const std::string deal = winnableBoardForGame(index);
  if (deal.empty()) return;
  loadDealAsStart(deal);
}

void TarrowSolitaire::loadDealAsStart(const std::string& deal) {
  if (!currentGame_) return;
  currentGame_->setStateString(deal);
  // The deal also becomes the first-turn state; otherwise reallyRestartGame would go back to the
  // shuffled deal it replaced.
  currentGame_->setFirstTurnState(deal);
  currentGame_->undoActionFinished();
  updateCanPlay();
}

// The known-winnable deal a first-time player of a game gets: the built-in deal of that game.
std::string TarrowSolitaire::winnableBoardForGame(TWGames index) {
  return builtInDealFor(index);
}
// The server's deals, one fetched ahead per game.
std::string TarrowSolitaire::boardForGame(TWGames index) {
  return parse_ ? parse_->boardForGame(index) : std::string();
}
bool TarrowSolitaire::winnableSupplyHasDeals(TWGames index) {
  return parse_ && parse_->gameIsWinnable(index);
}

void TarrowSolitaire::setChallenge(int i, const std::string& deal, int moves, int score, int game,
                                   int extra) {
  if (i < 0 || i >= kChallenges) return;
  ChallengeRecord& record = challenges_[static_cast<std::size_t>(i)];
  record.deal = deal;
  // Rounds up to the next multiple of 5, strictly above the input: 12 gives 15, and 15 gives 20.
  record.moveLimit = (moves / kMoveStep) * kMoveStep + kMoveStep;
  // Rounds down to whole thousands: 4700 gives 4000, and 999 gives 0.
  record.scoreTarget = (score / kScoreStep) * kScoreStep;
  record.game = game;
  record.extra = extra;
}

void TarrowSolitaire::setChallengeAvailable(bool available) {
  // Stored even while the bar has no challenge piece, since updateChallengeBadge reads it later to
  // set the visibility.
  challengeAvailable_ = available;
  if (MenuBit* piece = barPiece(BarPiece::kChallenge)) {
    piece->setVisible(available);
    updateChallengeBadge();
  }
}

void TarrowSolitaire::updateChallengeBadge() {
  auto* store = eng::SettingsStore::getInstance();
  int complete = 0;
  for (int i = 0; i < kChallenges; ++i) {
    bool all = true;
    for (int goal = 0; goal < 3; ++goal) {
      char key[32];
      std::snprintf(key, sizeof key, "daily_%d_%d", i, goal);
      all = all && store->getBoolForKey(key, false);
    }
    if (all) ++complete;
  }
  if (MenuBit* piece = barPiece(BarPiece::kChallenge)) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "ip_challenge_%d.png", complete);
    piece->setContents(frame);
    piece->setVisible(challengeAvailable_);
    badgeFrame_ = frame;
  }
  MenuBit* restartPiece = barPiece(BarPiece::kRestart);
  MenuBit* redealPiece = barPiece(BarPiece::kRedeal);
  MenuBit* challengeRestart = barPiece(BarPiece::kChallengeRestart);
  if (restartPiece) restartPiece->setVisible(!challenge_);
  if (redealPiece) redealPiece->setVisible(!challenge_);
  if (challengeRestart) challengeRestart->setVisible(challenge_);
}

std::string TarrowSolitaire::challengeBadge() const {
  return challengeAvailable_ && barPiece(BarPiece::kChallenge) && !badgeFrame_.empty() ? badgeFrame_
                                                                                       : "hidden";
}

void TarrowSolitaire::startChallenge(int i) {
  if (!gameInProgress() || !canPlay_) {
    reallyStartChallengeGame(i);
    return;
  }
  // The challenge flag and index change only when the start is confirmed, so a cancelled question
  // leaves the game in play scored as what it is.
  pendingChallenge_ = i;
  pendingIndex_ = kChallengeStartPending;
  MessageBox("banner_18.png", kTagNewDeal, kTagCancel);
}

void TarrowSolitaire::reallyStartChallengeGame(int i) {
  if (i < 0 || i >= kChallenges) return;
  challengeIndex_ = i;
  // reallyStartGame leaves moveCounter_ alone, so it is zeroed here, before updateScores first
  // shows it. Flag and index are also set first, as the labels and their colours depend on them.
  moveCounter_ = 0;
  challenge_ = true;
  const ChallengeRecord& record = challenges_[static_cast<std::size_t>(i)];
  reallyStartGame(static_cast<TWGames>(record.game));
  // Must follow reallyStartGame, which creates the game and deals its own board; the save comes
  // last so that it holds the challenge deal.
  loadDealAsStart(record.deal);
  logEvent("challenge_started", std::to_string(i));
  saveCurrentGame();
}

void TarrowSolitaire::startWinnable(TWGames game) {
  winnableRequest_ = true;
  startGameNumbered(game, false);
}

void TarrowSolitaire::reallyStartWinnable() {
  winnableRequest_ = false;
  winnableDeal_ = false;
  const std::string deal = boardForGame(currentIndex_);
  // Before the server's deal has arrived the shuffled deal stays, and it is an ordinary deal: only a
  // deal from the server is called winnable (the re-deal button's winnable images, winnable re-deals).
  if (deal.empty() || !currentGame_) {
    updateCanPlay();
    return;
  }
  StatTracking::incWinnableForGame(currentIndex_);
  currentGame_->setStateString(deal);
  currentGame_->setFirstTurnState(deal);
  currentGame_->undoActionFinished();
  // The next deal is fetched ahead while the store still has one for this game.
  winnableDeal_ = winnableSupplyHasDeals(currentIndex_);
  if (winnableDeal_) parse_->updateWinnableCacheForGame(currentIndex_);
  updateCanPlay();
}

void TarrowSolitaire::reallyStartGame(TWGames index) {
  // The catalogue entries that are not games of their own (and any number past the catalogue) are
  // dealt as Klondike 1 Card, and are that game from here on: its number is what is stored, counted
  // and reported.
  if (index < 0 || unsupportedGame(index)) index = kKlondike1Card;
  setTimeMultiplier(0);
  auto* store = eng::SettingsStore::getInstance();
  store->setIntegerForKey("gameNumber", index);
  store->flush();
  clearTouchState();
  UIReleaseMarker();
  const eng::Size frame = frameSize();
  portrait_ = frame.width < frame.height;
  // A win still waiting to be announced is recorded before its game goes.
  stopAllActionsByTag(kWinActionTag);
  if (winPending_ && !winRecorded_ && currentGame_) recordWin();
  winPending_ = false;
  winRecorded_ = false;
  if (currentGame_) {
    // A rebuild of the view for a new size or scale keeps playing the same game: it is no loss.
    if (!rebuilding_ && gameInProgress()) {
      logEvent("game_lost", getLoggingNameForGame(currentIndex_));
      StatTracking::incStat(statGamesLost);
    }
    tearDownGame();
  }
  // A cash game takes its stake when it deals; a rebuild restores the same game, which has paid already.
  const int cashBeforeRebuild = StatTracking::getStat(statCash);
  CardGame* game = createGameOrFallback(index);
  currentGame_ = game;
  winnableDeal_ = false;
  eng::Layer* layer = eng::Layer::create();
  game->setGameLayer(layer);
  centerTable();
  addChild(layer);
  game->setUpBoard();
  game->startGame();
  if (rebuilding_) StatTracking::setStat(statCash, cashBeforeRebuild);
  currentIndex_ = index;
  if (barPiece(BarPiece::kBackground)) updateCanPlay();
  setTimeMultiplier(1);
  offerWinnableDeal(index);
  setupScoreLabels();
  if (!rebuilding_) {
    gameSeconds_ = 0;
    gameTimerRunning_ = true;
    logEvent("game_started", getLoggingNameForGame(index));
  }
  updateScores();
}
