#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/player.h"
#include "game/turn.h"

class Bit;
class BitHolder;

// The root of every game: players, the recorded turns (undo history), the turn counter, the score and
// a random game identifier, plus the hooks through which the table drives a game.
class BrixGame {
 public:
  BrixGame() = default;
  // Virtual: the table deletes the running game through a base pointer, and variants add fields.
  virtual ~BrixGame();
  BrixGame(const BrixGame&) = delete;
  BrixGame& operator=(const BrixGame&) = delete;

  // Hooks, in slot order.
  virtual void undo();
  virtual void setUpBoard() {}
  virtual bool undoActionFinished() { return true; }
  virtual bool canBitMoveFrom(Bit* bit, BitHolder* from) { return true; }
  virtual bool canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) { return true; }
  virtual bool actionForEmptyHolder(BitHolder* holder) { return false; }
  virtual void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) { endTurn(); }
  virtual bool clickedBit(Bit* bit) { return true; }
  virtual Bit* bitToPlaceInHolder(BitHolder* holder) { return nullptr; }
  virtual bool actionForDoubleClick(Bit* bit) { return false; }
  virtual Player* checkForWinner() { return nullptr; }
  virtual bool animateAndPlaceBitFromTo(Bit* bit, BitHolder* from, BitHolder* to) { return false; }
  virtual bool fromMenuClick(Bit* bit) { return false; }
  virtual void stopGame() {}
  virtual bool deckIsDead() { return false; }
  virtual bool gameHasAI() { return false; }
  virtual void updateAI() {}
  virtual bool insetRequired() { return false; }
  virtual std::string initialStateString() { return {}; }
  virtual std::string stateString() { return {}; }
  virtual void setStateString(const std::string& text) {}

  void setNumberOfPlayers(int n);
  void startGame();
  void endTurn();

  eng::Layer* getGameLayer() const { return gameLayer_; }
  void setGameLayer(eng::Layer* layer) { gameLayer_ = layer; }
  unsigned getCurrentPlayerIndex() const { return currentPlayer_; }
  Player* getPlayer(int i) const;
  int getNumberOfPlayers() const { return static_cast<int>(players_.size()); }
  const std::vector<std::unique_ptr<Turn>>& getTurns() const { return turns_; }
  std::vector<std::unique_ptr<Turn>>& turns() { return turns_; }
  int getTurnCount() const { return turnCount_; }
  void setTurnCount(int n) { turnCount_ = n; }
  int getScore() const { return score_; }
  void setScore(int score) { score_ = score; }
  const std::string& getName() const { return name_; }
  int getGameId() const { return gameId_; }
  bool isComputerMove() const { return computerMove_; }
  void setComputerMove(bool on) { computerMove_ = on; }
  // The state recorded in turn 0, which a restart replays.
  std::string firstTurnState() const;
  void setFirstTurnState(const std::string& state);

 protected:
  eng::Layer* gameLayer_ = nullptr;
  unsigned currentPlayer_ = 0;
  std::vector<std::unique_ptr<Player>> players_;
  std::vector<std::unique_ptr<Turn>> turns_;
  int turnCount_ = 0;
  int score_ = 0;
  std::string name_;
  int gameId_ = -1;
  bool computerMove_ = false;
};
