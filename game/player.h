#pragma once

#include <map>
#include <string>

class BrixGame;

// One player of a game; the solitaire games have exactly one.
class Player {
 public:
  static Player* initWithGame(BrixGame* game);
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  BrixGame* getGame() const { return game_; }

 private:
  BrixGame* game_ = nullptr;
  std::string name_;
  std::map<std::string, int> values_;
};
