// Fitting the table to the screen: the game's own layer, size changes and turns of the screen, the
// table scale, and rebuilding the table view without losing the position.
#include <cmath>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "stats/stat_tracking.h"
#include "table/bar_layout.h"
#include "table/tarrow_solitaire.h"

namespace {
constexpr int kMaxTableScale = 3;
constexpr float kBannerDelay = 5;
}  // namespace

eng::Size TarrowSolitaire::frameSize() {
  auto* director = eng::Director::getInstance();
  if (auto* view = director->getOpenGLView()) return view->getFrameSize();
  return director->getVisibleSize();
}

void TarrowSolitaire::centerTable() {
  if (!currentGame_ || !currentGame_->getGameLayer()) return;
  const eng::Size frame = frameSize();
  const table_layout::TableRect r = table_layout::clearTopStrip(
      table_layout::centerTable(frame.width, frame.height, hasNotch(), isTablet(),
                                currentGame_->insetRequired(), tableScale_),
      table_layout::layoutBar(frame.width, frame.height, canShowBanner(), hasNotch(), challenge_));
  eng::Layer* layer = currentGame_->getGameLayer();
  // The layer is placed by its lower-left corner, as every layer is.
  layer->setAnchorPoint(eng::Vec2(0, 0));
  layer->setContentSize(r.size);
  layer->setPosition(r.position);
}

void TarrowSolitaire::screenSizeChanged(int, int) {
  auto* director = eng::Director::getInstance();
  const eng::Size visible = director->getVisibleSize();
  const eng::Vec2 origin = director->getVisibleOrigin();
  YREZ = visible.height;
  if (getContentSize().width != visible.width || getContentSize().height != visible.height)
    setContentSize(visible);
  changeWallpaper(StatTracking::getStat(statWallpaper), true);
  setWallpaperZ();
  if (currentGame_ && currentGame_->getGameLayer()) {
    eng::Layer* layer = currentGame_->getGameLayer();
    const eng::Size& s = layer->getContentSize();
    layer->setPosition(
        eng::Vec2(static_cast<float>(static_cast<int>(origin.x + visible.width / 2 - s.width / 2)),
                  static_cast<float>(static_cast<int>(origin.y + visible.height / 2 - s.height / 2))));
  }
  if (canShowBanner()) {
    showBannerAd(kBannerDelay);
  } else {
    hideBannerAd();
  }
}

void TarrowSolitaire::orientationChangedCallback(eng::EventCustom*) {
  if (menuController_) menuController_->orientationChange();
  dropDialogs();
  removeBannerAd();
  // A drag in progress belongs to the table about to be rebuilt.
  killTouchEvents();
  screenSizeChanged(static_cast<int>(getContentSize().width), static_cast<int>(getContentSize().height));
  remakeGameView();
  loadInterstitialAd();
  resizeMenuBar(0, 0);
  updateCanPlay();
}

void TarrowSolitaire::remakeGameView() {
  if (!menuController_ || !currentGame_) return;
  // FIXME: the challenge server client joins the table in a later change; until then it is not
  // required for a rebuild.
  currentGame_->saveGame();
  // Rebuilding the view is not abandoning the game: no loss, and the clock and moves carry on.
  const int seconds = gameSeconds_;
  const int moves = moveCounter_;
  const bool timer = gameTimerRunning_;
  rebuilding_ = true;
  reallyStartGame(currentIndex_);
  rebuilding_ = false;
  gameSeconds_ = seconds;
  moveCounter_ = moves;
  gameTimerRunning_ = timer;
  // The position comes back laid out at once, as a deal is.
  setTimeMultiplier(0);
  const bool loaded = currentGame_->loadGame();
  setTimeMultiplier(1);
  if (loaded) currentGame_->undoActionFinished();
  if (!loaded) {
    // A won or dead game is not kept in the saved game: the deal laid out in its place is a fresh,
    // ordinary game, never the challenge that was played.
    moveCounter_ = 0;
    if (challenge_) {
      challenge_ = false;
      setupScoreLabels();
      updateChallengeBadge();
    }
  }
  updateScores();
  updateCanPlay();
}

void TarrowSolitaire::toggleTableScale() {
  tableScale_ = tableScale_ >= kMaxTableScale ? 1 : tableScale_ + 1;
  auto* store = eng::SettingsStore::getInstance();
  store->setIntegerForKey("pref_tableScale", tableScale_);
  store->flush();
  remakeGameView();
}

int TarrowSolitaire::getScreenWidth() {
  TarrowSolitaire* table = instance();
  return table ? static_cast<int>(table->getContentSize().width) : 0;
}

int TarrowSolitaire::getScreenHeight() {
  TarrowSolitaire* table = instance();
  return table ? static_cast<int>(table->getContentSize().height) : 0;
}

void TarrowSolitaire::setWallpaperZ() {
  if (wallpaper_) wallpaper_->setLocalZOrder(-1);
  if (wallpaper2_) wallpaper2_->setLocalZOrder(-1);
}
