/*
 * Runs the table's menu-bar buttons, the pulses that draw the eye to a widget, the automatic-move
 * run and the win sheet. A tap enters through respondToMenuBit, which passes it to the current
 * game, to the table or to a menu screen. Screens are loaded nodes kept as members and shown or
 * hidden by their visible flag, so "is a menu open" is read from the nodes themselves.
 * cancelAndExitMenu is the common way back to play: it hides the screens, then restores the menu
 * bar, banner and cards and saves preferences and statistics.
 */
#include "menus/menu_controller.h"

#include <algorithm>
#include <string>

#include "game/card_game.h"
#include "pieces/menu_bit.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

namespace {

// Tags of the menu-bar pieces.
constexpr int kTagMenu = 1;
constexpr int kTagRedeal = 5;
constexpr int kTagHint = 6;
constexpr int kTagUndo = 8;
constexpr int kTagAutoMove = 19;
constexpr int kTagRestart = 20;
constexpr int kTagScale = 21;
constexpr int kTagChallenge = 54;
constexpr int kFirstGapsIndex = kGaps;
constexpr int kLastGapsIndex = kMontana;

// Tries the three text classes in turn because the layouts may use any of them for a given name. A
// missing node fails all three casts, so an unknown name changes nothing.
void setLabel(eng::Node* root, const std::string& name, const std::string& text) {
  eng::Node* node = eng::ui::Helper::seekNodeByName(root, name);
  if (auto* label = dynamic_cast<eng::Label*>(node)) {
    label->setString(text);
  } else if (auto* bm = dynamic_cast<eng::ui::TextBMFont*>(node)) {
    bm->setString(text);
  } else if (auto* text_ = dynamic_cast<eng::ui::Text*>(node)) {
    text_->setString(text);
  }
}

std::string grouped(int n) {
  return TarrowSolitaire::addThousandSeparators(std::to_string(n), ',');
}

}  // namespace

MenuController::MenuController() {
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->updateCanPlay();
}

// Gives up only this controller's own references. Each pointer is tested because a screen that was
// never opened is still null.
MenuController::~MenuController() {
  if (highlight_) highlight_->release();
  if (rowTemplate_) rowTemplate_->release();
  // The roots were retained when they were loaded; the table layer keeps them as children.
  for (eng::Node* root :
       {menuRoot_, optionsRoot_, customizeRoot_, dialogRoot_, winRoot_, challengeRoot_, challengeWinRoot_})
    if (root) root->release();
}

void MenuController::playClick() const {
  if (TarrowSolitaire::pref_getPreference(prefSound))
    eng::AudioEngine::getInstance()->playEffect("click.wav");
}

bool MenuController::isVisible() const {
  return shown(menuRoot_) || shown(optionsRoot_) || shown(customizeRoot_) || shown(winRoot_) ||
         shown(dialogRoot_) || shown(challengeRoot_) || shown(challengeWinRoot_);
}

// Hides the screens without asking which one was open, so it can also be called when none is. The
// table is tested only after the hiding, so the screens close even without one.
void MenuController::cancelAndExitMenu() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  TarrowSolitaire::UIReleaseMarker();
  hide(menuRoot_);
  hide(customizeRoot_);
  hide(optionsRoot_);
  // Once the options dialog has been loaded, every exit rebuilds the game view, whether or not
  // that dialog was the one on screen.
  if (optionsRoot_ && table) table->remakeGameView();
  hide(dialogRoot_);
  hide(winRoot_);
  hide(challengeRoot_);
  hide(challengeWinRoot_);
  if (!table) return;
  table->showMenuBar();
  table->showBannerAd(kBannerDelay);
  if (CardGame* game = table->getCurrentGame()) game->showAllCards();
  TarrowSolitaire::pref_writePreferences();
  StatTracking::writeStats();
}

bool MenuController::backOutOfMenu() {
  if (!isVisible()) return false;
  playClick();
  // The customize dialog's cancel also undoes a wallpaper tried in its list.
  if (shown(customizeRoot_)) {
    customizeButton(kTagCustomizeCancel);
  } else {
    cancelAndExitMenu();
  }
  return true;
}

void MenuController::orientationChange() {
  // A challenge screen stays up, fitted to the new shape; any other menu is closed.
  const bool challengeShown = refitChallengeScreens();
  if (!menuRoot_) return;
  if (isVisible() && !challengeShown) cancelAndExitMenu();
  menuRoot_->removeFromParentAndCleanup(true);
  menuRoot_->release();
  menuRoot_ = nullptr;
}

// Pulses a node once: at scale 0.5 it grows to 0.6 and returns to 0.5, 0.1 seconds each way. A
// node with a running action is left alone, since the scale read in mid-pulse would become its new
// resting size.
void MenuController::featureMenuBit(eng::Node* node) {
  if (!node || node->getTag() == TarrowSolitaire::kNoTouchTag || node->getNumberOfRunningActions() > 0)
    return;
  const float sx = node->getScaleX();
  const float sy = node->getScaleY();
  node->runAction(eng::Sequence::create(
      eng::EaseInOut::create(eng::ScaleTo::create(kPulseSeconds, kPulseScale * sx, kPulseScale * sy),
                             kEaseRate),
      eng::EaseInOut::create(eng::ScaleTo::create(kPulseSeconds, sx, sy), kEaseRate), nullptr));
}

// The stronger pulse: after the delay the node turns once in a second while doubling in size
// during the first 0.1 seconds, then shrinks back. The shrinking waits for the whole turn because
// a spawn lasts as long as its longest action. The delay counts as a running action too, so a
// second call during it is ignored.
void MenuController::reallyFeatureMenuBit(float delay, eng::Node* node) {
  if (!node || node->getNumberOfRunningActions() > 0) return;
  const float sx = node->getScaleX();
  const float sy = node->getScaleY();
  node->runAction(eng::Sequence::create(
      eng::DelayTime::create(delay),
      eng::Spawn::create(
          eng::RotateBy::create(1.0f, 360.0f),
          eng::EaseInOut::create(eng::ScaleTo::create(kPulseSeconds, 2 * sx, 2 * sy), kEaseRate), nullptr),
      eng::EaseInOut::create(eng::ScaleTo::create(kPulseSeconds, sx, sy), kEaseRate), nullptr));
}

void MenuController::respondToMenuBit(MenuBit* bit, bool flag) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!bit || !table || !table->getCurrentGame()) return;
  CardGame* game = table->getCurrentGame();
  playClick();
  switch (bit->getTag()) {
    case kTagHint:
      game->playerHint();
      table->updateScores();
      break;
    case kTagUndo:
      // Undo is refused while an automatic run is under way or the game is busy, so it can't take
      // back a move between two steps. The move counter is raised before the game undoes.
      if (!autoMoving_ && !game->isBusy()) {
        table->setMoveCounter(table->getMoveCounter() + 1);
        game->undo();
        table->updateScores();
      }
      break;
    case kTagMenu:
      showMenu();
      break;
    case kTagRedeal: {
      const int index = table->getCurrentIndex();
      // Games in this index range handle the button themselves while they still have a redeal
      // left. Otherwise, as for other games, the button closes the menus and asks the table for a
      // redeal.
      if (index >= kFirstGapsIndex && index <= kLastGapsIndex && game->canStillRedeal()) {
        game->fromMenuClick(bit);
      } else {
        cancelAndExitMenu();
        table->redeal();
      }
      break;
    }
    case kTagAutoMove:
      autoMove();
      break;
    case kTagRestart:
      table->restart();
      break;
    case kTagScale:
      table->toggleTableScale();
      break;
    case kTagChallenge:
      hide(menuRoot_);
      showChallengeMenu();
      break;
    default:
      break;
  }
}

// Makes one automatic step and, if another is available, schedules itself again 0.2 seconds later.
// The undo button stays hidden from the first step until the run ends, and autoMoving_ is true for
// the same span.
void MenuController::autoMove() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table || !table->getCurrentGame()) return;
  CardGame* game = table->getCurrentGame();
  if (!game->isAutoMoveAvailable()) {
    // A scheduled step can find that no move is left, because the game may have changed during the
    // pause. The run is then closed here, or undo would stay hidden.
    if (autoMoving_) {
      autoMoving_ = false;
      table->setUndoHidden(false);
    }
    return;
  }
  autoMoving_ = true;
  table->setUndoHidden(true);
  playClick();
  game->autoMove();
  if (game->isAutoMoveAvailable()) {
    // The waiting step belongs to the table and holds a bare pointer to this controller, so the
    // controller must live as long as the action can still fire.
    table->runAction(eng::Sequence::create(eng::DelayTime::create(kAutoMoveStepSeconds),
                                           eng::CallFunc::create([this] { autoMove(); }), nullptr));
  } else {
    autoMoving_ = false;
    table->setUndoHidden(false);
  }
}

// Loads the sheet on first use and keeps it; later calls only refit it, fill in the figures and
// fade it in again.
void MenuController::showWinSheet() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  if (TarrowSolitaire::pref_getPreference(prefSound))
    eng::AudioEngine::getInstance()->playEffect("winsound.wav");
  table->hideMenuBar();
  CardGame* game = table->getCurrentGame();
  if (game) game->hideAllCards();
  // Paired with UIReleaseMarker in cancelAndExitMenu, which both buttons of the sheet go through.
  TarrowSolitaire::UISetMarker();
  table->hideBannerAd();
  auto* director = eng::Director::getInstance();
  const eng::Size visible = director->getVisibleSize();
  const eng::Vec2 origin = director->getVisibleOrigin();
  if (!winRoot_) {
    winRoot_ = eng::LayoutLoader::createNode("WinLayerScore.csb");
    winRoot_->retain();
    // Without cascading, the fade below would change the root's opacity and leave its children
    // fully opaque.
    winRoot_->setCascadeOpacityEnabled(true);
    table->addChild(winRoot_);
    const std::pair<const char*, int> buttons[] = {{"Button_menu", kWinMenuTag},
                                                   {"Button_redeal", kWinRedealTag}};
    for (const auto& [name, tag] : buttons) {
      auto* button = dynamic_cast<eng::ui::Widget*>(eng::ui::Helper::seekNodeByName(winRoot_, name));
      if (!button) continue;
      // WinBoxAction tells the buttons apart by this tag alone.
      button->setTag(tag);
      button->addTouchEventListener(
          [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { WinBoxAction(sender, type); });
    }
  }
  const eng::Size& s = winRoot_->getContentSize();
  // The smaller ratio makes the whole sheet fit. A 500 by 500 sheet in a 1000 by 600 area gives
  // min(2, 1.2) = 1.2, which the share of 1.2 raises to a scale of 1.44. An empty content size
  // falls back to 1 and avoids a division by zero.
  const float fit =
      (s.width > 0 && s.height > 0) ? std::min(visible.width / s.width, visible.height / s.height) : 1;
  winRoot_->setScale(kWinSheetShare * fit);
  winRoot_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  winRoot_->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));

  const int index = table->getCurrentIndex();
  const int seconds = table->getGameSeconds();
  const int best = StatTracking::getBestTimeForGame(index);
  const int score = game ? game->getScore() : 0;
  const int high = StatTracking::getHighScoreForGame(index);
  setLabel(winRoot_, "scorelabel", grouped(score));
  setLabel(winRoot_, "thisTime", grouped(seconds) + " seconds");
  setLabel(winRoot_, "bestScore", grouped(high));
  setLabel(winRoot_, "bestTime", grouped(best) + " seconds");
  // Equalling the stored score or time is enough for a pulse.
  if (score >= high) featureMenuBit(eng::ui::Helper::seekNodeByName(winRoot_, "bestScore"));
  if (seconds <= best) featureMenuBit(eng::ui::Helper::seekNodeByName(winRoot_, "bestTime"));

  winRoot_->setLocalZOrder(kWinSheetZ);
  // The root must be visible before the fade, since an earlier button press hid it; opacity 0
  // keeps it from flashing up at full strength.
  winRoot_->setVisible(true);
  winRoot_->setOpacity(0);
  eng::Node* root = winRoot_;
  winRoot_->runAction(eng::Sequence::create(eng::FadeIn::create(kWinFadeSeconds),
                                            eng::CallFunc::create([root] {
                                              root->setVisible(true);
                                              root->setOpacity(255);
                                            }),
                                            nullptr));
}

// Acts only on a finished touch, and only while the sheet is shown. Hiding the sheet before acting
// makes a second button released just afterwards do nothing.
void MenuController::WinBoxAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
  if (!shown(winRoot_) || type != eng::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<eng::Node*>(sender);
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!node || !table) return;
  playClick();
  hide(winRoot_);
  if (node->getTag() == kWinMenuTag) {
    // Leave the sheet's dialog state first, so the main menu starts from the table as it does from the bar.
    cancelAndExitMenu();
    showMenu();
  } else if (node->getTag() == kWinRedealTag) {
    // The exit comes first so that the menu bar and cards are back before the table redeals.
    cancelAndExitMenu();
    table->redeal();
  }
}
