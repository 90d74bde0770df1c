#include "game/card_game.h"
#include "pieces/bit_holder.h"
#include "pieces/menu_bit.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "variants/registry.h"

void TarrowSolitaire::closeGame() {
  if (currentGame_) tearDownGame();
}

void TarrowSolitaire::tearDownGame() {
  // Every piece and holder of the old game leaves its parent and the touchable list, so that the cards
  // and holders are destroyed; menu-bar pieces stay.
  eng::RefVector<eng::Node> doomed;
  for (eng::Node* node : getBitList()) {
    if (dynamic_cast<MenuBit*>(node)) continue;
    doomed.pushBack(node);
    node->removeFromParentAndCleanup(true);
  }
  for (eng::Node* node : doomed) removeBitOrHolder(node);
  doomed.clear();
  BitHolder::resetForNewUndos();
  if (eng::Layer* layer = currentGame_->getGameLayer()) layer->removeFromParentAndCleanup(true);
  delete currentGame_;
  currentGame_ = nullptr;
}
