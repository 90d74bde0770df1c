/*
 * Keeps the undo history as a list of position snapshots. Turn 0 holds the start, endTurn()
 * appends the position after each move, and undo() drops the newest and restores the one before
 * it. Setting the players resets the list, and startGame() then stores the actual starting
 * position in turn 0.
 */
#include "game/brix_game.h"

#include <cstdio>
#include <limits>

#include "table/table_entry.h"

Player* Player::initWithGame(BrixGame* game) {
  auto* player = new Player();
  player->game_ = game;
  return player;
}

Turn* Turn::initStartOfGame(BrixGame* game) {
  auto* turn = new Turn();
  turn->game = game;
  turn->state = game->initialStateString();
  turn->turnNumber = 0;
  turn->score = game->getScore();
  turn->gameId = game->getGameId();
  return turn;
}

BrixGame::~BrixGame() = default;

Player* BrixGame::getPlayer(int i) const {
  if (i < 0 || i >= static_cast<int>(players_.size())) return nullptr;
  return players_[static_cast<size_t>(i)].get();
}

void BrixGame::setNumberOfPlayers(int n) {
  players_.clear();
  // Names count from 1 but indexes from 0: "Player1" is getPlayer(0).
  for (int i = 1; i <= n; ++i) {
    players_.emplace_back(Player::initWithGame(this));
    char name[32];
    std::snprintf(name, sizeof name, "Player%d", i);
    players_.back()->setName(name);
  }
  currentPlayer_ = 0;
  gameId_ = eng::RandomHelper::random_int(0, std::numeric_limits<int>::max());
  turns_.clear();
  // Comes after the new gameId_, which the turn copies.
  turns_.emplace_back(Turn::initStartOfGame(this));
}

void BrixGame::startGame() {
  if (turns_.empty()) turns_.emplace_back(Turn::initStartOfGame(this));
  // Replaces the initial state with the current position, so the board must be set up by now.
  turns_.front()->state = stateString();
  turns_.front()->gameId = gameId_;
  turnCount_ = 0;
}

void BrixGame::endTurn() {
  ++turnCount_;
  auto* turn = new Turn();
  turn->game = this;
  turn->state = stateString();
  turn->turnNumber = turnCount_;
  turn->score = score_;
  turn->gameId = gameId_;
  turns_.emplace_back(turn);
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->endTurn();
}

void BrixGame::undo() {
  // Turn 0 is never removed, so there is always a position to return to.
  if (turnCount_ == 0 || turns_.size() < 2) return;
  --turnCount_;
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (table) table->killTouchEvents();
  turns_.pop_back();
  const Turn& last = *turns_.back();
  const std::string state = last.state;
  const int score = last.score;
  setStateString(state);
  // Set after the state, so the recorded score wins over any change made while restoring. With
  // recorded scores 0, 5, 15, one undo gives 5.
  score_ = score;
  undoActionFinished();
  if (table) {
    table->updateCanPlay();
    table->saveAfterTurn();
  }
}

std::string BrixGame::firstTurnState() const {
  return turns_.empty() ? std::string() : turns_.front()->state;
}

void BrixGame::setFirstTurnState(const std::string& state) {
  if (!turns_.empty()) turns_.front()->state = state;
}
