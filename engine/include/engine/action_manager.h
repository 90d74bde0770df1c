// Steps the running actions of every node once per frame, in the order the nodes first got an action
// and, per node, in the order the actions were run. Targets are not retained: a node's destructor
// removes its actions. Actions may stop or start actions (their own included) while being stepped.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void addAction(Action* action, Node* target, bool paused);
  void removeAllActions();
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  std::size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
  std::size_t getNumberOfRunningActions() const;
  // Whether the next update steps any action (one of a node that is not paused).
  bool hasActiveActions() const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  void update(float dt);

 private:
  struct Element {
    Node* target = nullptr;
    std::vector<Action*> actions;  // retained; null once removed while stepping
    bool paused = false;
  };
  Element* find(const Node* target) const;
  void compact();

  std::vector<Element*> elements_;
  std::unordered_map<const Node*, Element*> index_;
  bool updating_ = false;
};

}  // namespace eng
