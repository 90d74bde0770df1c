// The daily challenge screens: the menu of the day's three challenges with their goals, and the result
// shown when a challenge game is won, which records the goals met.
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/game_picker.h"
#include "menus/menu_controller.h"
#include "menus/menu_widgets.h"
#include "pieces/bit.h"
#include "table/tarrow_solitaire.h"

using menu_widgets::named;

namespace {

constexpr int kChallenges = 3;
constexpr int kGoals = 3;
constexpr float kPortraitFit = 1.0f;
constexpr float kLandscapeFit = 0.8f;
constexpr int kChallengeMenuZ = 40000;
constexpr float kFirstSpinDelay = 1.0f;
// Room kept between a row's texts and its right edge.
constexpr float kRowTextMargin = 16;
// Room kept between the result's texts and the right edge of its panel (inside its frame).
constexpr float kPanelTextMargin = 40;
// The challenge picture is shown at the game picker's size, a little larger.
const eng::Size kChallengePictureSize{180, 135};
// The sheet of the pictures rendered from the games' own tables, as the game picker shows them.
constexpr const char* kPreviewSheet = "gamepreviews.plist";
constexpr const char* kPreviewTexture = "gamepreviews.png";
const char* const kWinBoxes[kGoals] = {"challenge_1", "challenge_2", "challenge_3"};
const char* const kWinIndicators[kGoals] = {"ip_c_completegame_3", "ip_c_beatmoves_2", "ip_c_beatscore_1"};
const char* const kDifficultyFrames[kChallenges] = {"ip_top_easy.png", "ip_top_medium.png",
                                                    "ip_top_hard.png"};

std::string goalKey(int challenge, int goal) {
  char key[32];
  std::snprintf(key, sizeof key, "daily_%d_%d", challenge, goal);
  return key;
}

bool goalMet(int challenge, int goal) {
  return eng::SettingsStore::getInstance()->getBoolForKey(goalKey(challenge, goal).c_str(), false);
}

std::string indexed(const char* format, int i) {
  char name[48];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

std::string indexed(const char* format, int i, int j) {
  char name[48];
  std::snprintf(name, sizeof name, format, i, j);
  return name;
}

// Shows the picture of a game in the sprite: the one rendered from its table when the build made it,
// else the drawn one.
void showGamePicture(eng::Sprite* sprite, int game) {
  if (!sprite) return;
  auto* frames = eng::SpriteFrameCache::getInstance();
  if (!frames->isSpriteFramesWithFileLoaded(kPreviewSheet) &&
      eng::FileUtils::getInstance()->isFileExist(kPreviewSheet))
    frames->addSpriteFramesWithFile(kPreviewSheet, kPreviewTexture);
  const int number = game_picker::pictureNumberForGame(game);
  for (const std::string& name : {indexed("preview_%d.png", number), indexed("game_%d.png", number)}) {
    if (frames->getSpriteFrameByName(name)) {
      sprite->setSpriteFrame(name);
      break;
    }
  }
  resizeSprite(sprite, kChallengePictureSize);
}

void setWidgetShown(eng::Node* node, bool shown) {
  if (!node) return;
  node->setVisible(shown);
  if (auto* widget = dynamic_cast<eng::ui::Widget*>(node)) {
    // The goal boxes only show; the play button is what the player touches.
    if (dynamic_cast<eng::ui::Button*>(widget)) widget->setTouchEnabled(shown);
  }
}

// Shrinks a left-aligned text, when it is too long, so that it ends `margin` inside the right edge of
// the box it sits on (a sibling): targets with many digits make the goal sentence longer.
void fitTextInBox(eng::Node* text, eng::Node* box, float margin) {
  if (!text || !box) return;
  text->setScale(1);
  const float width = text->getContentSize().width;
  const float room = box->getBoundingBox().getMaxX() - margin - text->getPositionX();
  if (width > room && room > 0) text->setScale(room / width);
}

// The challenge menu fills a portrait screen and leaves a margin on a landscape one.
float challengeMenuFit() {
  return menu_widgets::visiblePortrait() ? kPortraitFit : kLandscapeFit;
}

}  // namespace

void MenuController::showChallengeMenu() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  table->hideMenuBar();
  if (CardGame* game = table->getCurrentGame()) game->hideAllCards();
  TarrowSolitaire::UISetMarker();
  table->hideBannerAd();
  const float factor = challengeMenuFit();
  if (!challengeRoot_) {
    challengeRoot_ = eng::LayoutLoader::createNode("DailyChallenge.csb");
    challengeRoot_->retain();
    menu_widgets::fitToVisible(challengeRoot_, factor);
    for (int i = 0; i < kChallenges; ++i)
      wireChallengeButton(indexed("playButton_%d", i), kTagPlayChallenge + i);
    wireChallengeButton("exitMenuButton", kTagExitMenu);
    challengeRoot_->setLocalZOrder(kChallengeMenuZ);
    table->addChild(challengeRoot_);
  } else {
    menu_widgets::fitToVisible(challengeRoot_, factor);
  }
  for (int i = 0; i < kChallenges; ++i) updateChallengeVibility(i, false);
  challengeRoot_->setVisible(true);
  challengeRoot_->setOpacity(255);
  for (int i = 0; i < kChallenges; ++i) updateChallenge(i);
}

void MenuController::wireChallengeButton(const std::string& name, int tag) {
  auto* button = named<eng::ui::Widget>(challengeRoot_, name);
  if (!button) return;
  button->setTag(tag);
  button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    ChallengeButtonAction(sender, type);
  });
}

void MenuController::updateChallengeVibility(int i, bool visible) {
  if (!challengeRoot_) return;
  for (const char* format :
       {"game_name_%d", "game_picture_%d", "game_text_%d", "playButton_%d", "complete_%d"})
    setWidgetShown(named<eng::Node>(challengeRoot_, indexed(format, i)), visible);
  for (int goal = 0; goal < kGoals; ++goal) {
    setWidgetShown(named<eng::Node>(challengeRoot_, indexed("challenge_%d_%d", i, goal)), visible);
    setWidgetShown(named<eng::Node>(challengeRoot_, indexed("goal_label_%d_%d", i, goal)), visible);
  }
}

void MenuController::updateChallenge(int i) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table || !challengeRoot_ || i < 0 || i >= kChallenges) return;
  const TarrowSolitaire::ChallengeRecord& record = table->getChallenge(i);
  const char* name = TarrowSolitaire::getHumanNameForGame(record.game);
  menu_widgets::setText(challengeRoot_, indexed("game_name_%d", i), name ? name : "");
  showGamePicture(named<eng::Sprite>(challengeRoot_, indexed("game_picture_%d", i)), record.game);
  char sentence[96];
  std::snprintf(sentence, sizeof sentence, "Beat a score of %d in less than %d moves!", record.scoreTarget,
                record.moveLimit);
  menu_widgets::setText(challengeRoot_, indexed("game_text_%d", i), sentence);
  fitTextInBox(named<eng::Node>(challengeRoot_, indexed("game_text_%d", i)),
               named<eng::Node>(challengeRoot_, indexed("row_%d", i)), kRowTextMargin);
  bool complete = true;
  for (int goal = 0; goal < kGoals; ++goal) {
    const bool met = goalMet(i, goal);
    complete = complete && met;
    if (auto* box = named<eng::ui::CheckBox>(challengeRoot_, indexed("challenge_%d_%d", i, goal)))
      box->setSelected(met);
  }
  updateChallengeVibility(i, true);
  setWidgetShown(named<eng::Node>(challengeRoot_, indexed("playButton_%d", i)), !complete);
  setWidgetShown(named<eng::Node>(challengeRoot_, indexed("complete_%d", i)), complete);
}

void MenuController::ChallengeButtonAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
  if (type != eng::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<eng::Node*>(sender);
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!node || !table) return;
  playClick();
  const int tag = node->getTag();
  if (tag == kTagExitMenu) {
    cancelAndExitMenu();
  } else if (tag >= kTagPlayChallenge && tag < kTagPlayChallenge + kChallenges) {
    cancelAndExitMenu();
    table->startChallenge(tag - kTagPlayChallenge);
  }
}

void MenuController::showChallengeWinMenu() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  if (TarrowSolitaire::pref_getPreference(prefSound))
    eng::AudioEngine::getInstance()->playEffect("winsound.wav");
  table->hideMenuBar();
  CardGame* game = table->getCurrentGame();
  if (game) game->hideAllCards();
  TarrowSolitaire::UISetMarker();
  table->hideBannerAd();
  if (!challengeWinRoot_) {
    challengeWinRoot_ = eng::LayoutLoader::createNode("DailyChallengeEnd.csb");
    challengeWinRoot_->retain();
    menu_widgets::fitToVisible(challengeWinRoot_, 1.0f);
    challengeWinRoot_->setCascadeOpacityEnabled(true);
    table->addChild(challengeWinRoot_);
    if (auto* button = named<eng::ui::Widget>(challengeWinRoot_, "Button_menu")) {
      button->setTag(kWinMenuTag);
      button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
        challengeBoxAction(sender, type);
      });
    }
  } else {
    menu_widgets::fitToVisible(challengeWinRoot_, 1.0f);
  }
  int i = table->getChallengeIndex();
  if (i < 0 || i >= kChallenges) i = 0;
  const TarrowSolitaire::ChallengeRecord& record = table->getChallenge(i);
  const int score = game ? game->getScore() : 0;
  const int moves = table->getMoveCounter();
  menu_widgets::setText(challengeWinRoot_, "scorelabel", std::to_string(score));
  menu_widgets::setText(challengeWinRoot_, "scorelabel_0", std::to_string(moves));
  menu_widgets::setText(challengeWinRoot_, "scorelabel_1", std::to_string(record.scoreTarget));
  menu_widgets::setText(challengeWinRoot_, "scorelabel_0_0", std::to_string(record.moveLimit));
  if (auto* banner = named<eng::Sprite>(challengeWinRoot_, "ip_top_easy_1"))
    banner->setSpriteFrame(kDifficultyFrames[i]);

  challengeWinRoot_->setLocalZOrder(kWinSheetZ);
  challengeWinRoot_->setVisible(true);
  challengeWinRoot_->setOpacity(0);
  eng::Node* root = challengeWinRoot_;
  challengeWinRoot_->runAction(eng::Sequence::create(eng::FadeIn::create(kWinFadeSeconds),
                                                     eng::CallFunc::create([root] {
                                                       root->setVisible(true);
                                                       root->setOpacity(255);
                                                     }),
                                                     nullptr));

  bool before[kGoals];
  eng::ui::CheckBox* boxes[kGoals];
  for (int goal = 0; goal < kGoals; ++goal) {
    before[goal] = goalMet(i, goal);
    boxes[goal] = named<eng::ui::CheckBox>(challengeWinRoot_, kWinBoxes[goal]);
    if (boxes[goal]) boxes[goal]->setSelected(before[goal]);
  }
  // Goals met now spin one after the other, a second apart.
  auto* store = eng::SettingsStore::getInstance();
  const bool now[kGoals] = {true, moves<record.moveLimit, score> record.scoreTarget};
  float delay = kFirstSpinDelay;
  for (int goal = 0; goal < kGoals; ++goal) {
    if (before[goal] || !now[goal]) continue;
    store->setBoolForKey(goalKey(i, goal).c_str(), true);
    if (boxes[goal]) {
      boxes[goal]->setSelected(true);
      reallyFeatureMenuBit(delay, boxes[goal]);
    }
    delay += 1;
  }
  // The goals still at stake before this win are pointed out; those met on an earlier win say so.
  for (int goal = 0; goal < kGoals; ++goal) {
    if (auto* indicator = named<eng::Node>(challengeWinRoot_, kWinIndicators[goal])) {
      indicator->setVisible(!before[goal]);
      if (!before[goal]) featureMenuBit(indicator);
    }
    if (auto* earlier = named<eng::Node>(challengeWinRoot_, indexed("goal_earlier_%d", goal))) {
      earlier->setVisible(before[goal]);
      fitTextInBox(earlier, named<eng::Node>(challengeWinRoot_, "panel"), kPanelTextMargin);
    }
  }
  store->flush();
  // The badge counts the goals just met; the bar it belongs to stays hidden behind this screen.
  table->updateChallengeBadge();
  table->hideMenuBar();
}

void MenuController::challengeBoxAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
  if (!shown(challengeWinRoot_) || type != eng::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  playClick();
  hide(challengeWinRoot_);
  if (node->getTag() == kWinMenuTag) {
    cancelAndExitMenu();
    showMenu();
  }
}

bool MenuController::refitChallengeScreens() {
  if (challengeRoot_) menu_widgets::fitToVisible(challengeRoot_, challengeMenuFit());
  if (challengeWinRoot_) menu_widgets::fitToVisible(challengeWinRoot_, 1.0f);
  eng::Node* root = shown(challengeWinRoot_) ? challengeWinRoot_
                    : shown(challengeRoot_)  ? challengeRoot_
                                             : nullptr;
  if (!root) return false;
  // The table is rebuilt for its new shape right after this, with its bar and cards shown: the screen
  // still shown hides them again once that is done, in the next frame.
  auto hideTable = eng::CallFunc::create([root] {
    TarrowSolitaire* table = TarrowSolitaire::instance();
    if (!table || !root->isVisible()) return;
    table->hideMenuBar();
    if (CardGame* game = table->getCurrentGame()) game->hideAllCards();
    table->hideBannerAd();
  });
  root->runAction(eng::Sequence::create(eng::DelayTime::create(0), hideTable, nullptr));
  return true;
}
