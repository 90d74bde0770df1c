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

// FIXME: the analytics events, the known-winnable first deal, the score labels and the table centring
// are added by the table's catalogue and layout files; this is the part the game layers need.
void TarrowSolitaire::reallyStartGame(TWGames index) {
  setTimeMultiplier(0);
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  store->setIntegerForKey("gameNumber", static_cast<int>(index));
  store->flush();
  clearTouchState();
  setUserInterfaceMarker(nullptr);

  const eng::Size frame = eng::Director::getInstance()->getView()
                              ? eng::Director::getInstance()->getView()->getFrameSize()
                              : eng::Director::getInstance()->getVisibleSize();
  portrait_ = frame.width < frame.height;

  if (currentGame_) {
    if (!currentGame_->checkForWinner() && currentGame_->getTurnCount() != 0)
      StatTracking::incStat(statGamesLost);
    tearDownGame();
  }

  currentGame_ = createGameOrFallback(static_cast<int>(index));
  winnableDeal_ = false;
  winPending_ = false;
  // FIXME: the table scale and the inset of the layout file size the game layer; until then it is the
  // visible area.
  setContentSize(eng::Director::getInstance()->getVisibleSize());
  YREZ = getContentSize().height;
  eng::Layer* layer = eng::Layer::create();
  layer->setContentSize(getContentSize());
  currentGame_->setGameLayer(layer);
  addChild(layer);
  currentIndex_ = index;
  currentGame_->setUpBoard();
  currentGame_->startGame();
  updateCanPlay();
  setTimeMultiplier(1);
  moveCounter_ = 0;
  gameSeconds_ = 0;
  gameTimerRunning_ = true;
}
