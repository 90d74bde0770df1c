// The modal boxes over the table: the question box (two or three buttons) and the rules box. While one
// is open only what was registered after the user-interface marker can be touched.
#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/bit.h"
#include "table/tarrow_solitaire.h"

namespace {

// Both boxes are direct children of the table and share this order, which draws them over siblings
// with a lower one.
constexpr int kDialogZ = 40000;
constexpr float kTextBoxShare = 0.8f;
constexpr float kBannerDelayAfterRules = 5;

// The largest scale at which the whole box still fits, keeping its proportions: 600 by 400 in 1280
// by 720 gives 1.8. A box without a size gets 1, which avoids dividing by zero.
float fitScale(eng::Node* box, const eng::Size& visible) {
  const eng::Size& s = box->getContentSize();
  if (s.width <= 0 || s.height <= 0) return 1;
  return std::min(visible.width / s.width, visible.height / s.height);
}

// Gives null both when the name is not found and when the node is not a widget, so callers test
// the result once for either case.
eng::ui::Widget* widgetNamed(eng::Node* root, const std::string& name) {
  return dynamic_cast<eng::ui::Widget*>(eng::ui::Helper::seekNodeByName(root, name));
}

// The scrolled area takes the height of the rules (a short text is not stretched, a long one is not
// cut at both ends), and the reader starts at the top.
void fitRulesToText(eng::ui::ScrollView* scroll, eng::ui::Text* rules, const std::string& text) {
  if (!scroll) return;
  constexpr float kMargin = 16;
  const float width = rules->getContentSize().width;
  // This label only measures: with the widget's own font, size and width it tells how high the
  // wrapped text will be. A text 900 high in a view of 500 gives an inner height of 932; one 200
  // high keeps the view's 500.
  eng::Label* probe = eng::Label::createWithBMFont(rules->getFontName(), text, eng::TextHAlignment::LEFT);
  if (!probe) return;
  probe->setBMFontSize(rules->getFontSize());
  probe->setMaxLineWidth(width);
  const eng::Size view = scroll->getContentSize();
  const float height = std::max(view.height, probe->getContentSize().height + 2 * kMargin);
  scroll->setInnerContainerSize(eng::Size(view.width, height));
  rules->setContentSize(eng::Size(width, height - 2 * kMargin));
  rules->setPosition(eng::Vec2(view.width / 2, height / 2));
  // Must follow the resizing, since the top of the scrolled area depends on its new height.
  scroll->jumpToTop();
}

}  // namespace

// An empty list sets the marker to null, the same state UIReleaseMarker leaves, so nothing is then
// held back from touch.
void TarrowSolitaire::UISetMarker() {
  const eng::RefVector<eng::Node> list = getBitList();
  setUserInterfaceMarker(list.empty() ? nullptr : list.front());
}

void TarrowSolitaire::UIReleaseMarker() {
  setUserInterfaceMarker(nullptr);
}

// The tag is the button's meaning: MessageBoxAction reads it to choose the action. Tags are set at
// each opening, so one layout serves several questions; startButton means restart for restart()
// and a new deal for startChallenge(). A layout without the named button is accepted.
void TarrowSolitaire::wireButton(eng::Node* root, const std::string& name, int tag) {
  eng::ui::Widget* button = widgetNamed(root, name);
  if (!button) return;
  button->setTag(tag);
  button->addTouchEventListener(
      [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { MessageBoxAction(sender, type); });
}

void TarrowSolitaire::showMessageBoxLayout(const std::string& layout, const std::string& header) {
  UISetMarker();
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
  if (messageBoxRoot_ && messageBoxLayout_ != layout) {
    // A box of the other kind lacks this one's buttons: replace it.
    messageBoxRoot_->removeFromParentAndCleanup(true);
    messageBoxRoot_->release();
    messageBoxRoot_ = nullptr;
  }
  if (!messageBoxRoot_) {
    messageBoxRoot_ = eng::LayoutLoader::createNode(layout);
    // The table holds its own reference besides the parent's, so the pointer stays valid after
    // removal from the parent. Each path that drops the box must release it once and clear the
    // pointer.
    messageBoxRoot_->retain();
    messageBoxLayout_ = layout;
    messageBoxRoot_->setCascadeOpacityEnabled(true);
    addChild(messageBoxRoot_);
  }
  messageBoxRoot_->setScale(fitScale(messageBoxRoot_, visible));
  messageBoxRoot_->setLocalZOrder(kDialogZ);
  setContentsOfSprite(dynamic_cast<eng::Sprite*>(eng::ui::Helper::seekNodeByName(messageBoxRoot_, "header")),
                      header);
  messageBoxRoot_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  messageBoxRoot_->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
  messageBoxRoot_->setVisible(true);
  messageBoxRoot_->setOpacity(255);
}

void TarrowSolitaire::MessageBox(const std::string& header, int startTag, int cancelTag) {
  showMessageBoxLayout("NewGameScene.csb", header);
  wireButton(messageBoxRoot_, "startButton", startTag);
  wireButton(messageBoxRoot_, "cancelButton", cancelTag);
  if (auto* lost = eng::ui::Helper::seekNodeByName(messageBoxRoot_, "ip_gamelost_1")) lost->setVisible(true);
  if (auto* review = eng::ui::Helper::seekNodeByName(messageBoxRoot_, "ip_gamereview_2"))
    review->setVisible(false);
}

void TarrowSolitaire::MessageBoxPortrait(const std::string& header, int newTag, int restartTag,
                                         int cancelTag) {
  showMessageBoxLayout("NewOrReadealGameScene.csb", header);
  wireButton(messageBoxRoot_, "redealButton", newTag);
  wireButton(messageBoxRoot_, "restartButton", restartTag);
  wireButton(messageBoxRoot_, "cancelButton", cancelTag);
}

// Destroys the box rather than hiding it, so the next question loads its layout afresh. Does
// nothing when no box exists, which lets dropDialogs call it unconditionally.
void TarrowSolitaire::closeMessageBox() {
  if (!messageBoxRoot_) return;
  messageBoxRoot_->setVisible(false);
  messageBoxRoot_->removeAllChildrenWithCleanup(true);
  messageBoxRoot_->removeFromParentAndCleanup(true);
  messageBoxRoot_->release();
  messageBoxRoot_ = nullptr;
  messageBoxLayout_.clear();
}

void TarrowSolitaire::playClick() {
  if (pref_getPreference(prefSound)) eng::AudioEngine::getInstance()->playEffect("click.wav");
}

void TarrowSolitaire::MessageBoxAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
  // A touch reports several phases; acting on the last one alone runs the action once per press.
  if (type != eng::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  if (messageBoxRoot_ && messageBoxRoot_->isVisible()) {
    const int tag = node->getTag();
    playClick();
    UIReleaseMarker();
    // The handler runs inside the box's own button: close it after this event has been delivered.
    node->retain();
    // The box goes before the action runs, which is why the tag was read earlier. The extra
    // reference keeps the pressed button alive until the release after the switch.
    closeMessageBox();
    // Only a confirmed new deal takes a winnable request along: a restart or a cancel leaves none behind
    // for a later start.
    if (tag != kTagNewDeal) winnableRequest_ = false;
    switch (tag) {
      case kTagNewDeal:
        // The counter is reset before the ad is requested, so confirmed deals in quick succession
        // show at most one.
        if (secondsSinceInterstitial_ > kInterstitialSpacing) {
          secondsSinceInterstitial_ = 0;
          showAd();
        }
        // A pending challenge start is told by the pending index alone, so that picking another game
        // during a challenge starts that game and not the challenge again.
        if (pendingIndex_ == kChallengeStartPending) {
          reallyStartChallengeGame(pendingChallenge_);
        } else {
          // reallyStartGame does not save the new deal, so it is saved here;
          // reallyStartChallengeGame does its own saving.
          reallyStartGame(static_cast<TWGames>(pendingIndex_));
          saveCurrentGame();
        }
        break;
      case kTagRestart:
        reallyRestartGame();
        break;
      case kTagRate:
        answerReview();
        break;
      case kTagCancel:
        // A cancelled challenge start leaves the game in play as it was: a challenge (with its own
        // index) when it is one, an ordinary game otherwise.
        if (pendingIndex_ == kChallengeStartPending) pendingIndex_ = currentIndex_;
        break;
      // An unknown tag still closes the box and frees the table, just without an action.
      default:
        break;
    }
    node->release();
    // One press answers one box: without this return it would also close a visible rules box.
    return;
  }
  // The tag is not looked at here: any finished press closes the rules. The box is only hidden,
  // and TextBox shows it again with new text.
  if (textBoxRoot_ && textBoxRoot_->isVisible()) {
    playClick();
    UIReleaseMarker();
    showBannerAd(kBannerDelayAfterRules);
    textBoxRoot_->setVisible(false);
  }
}

void TarrowSolitaire::TextBox(const std::string& title, const std::string& text, int tag) {
  UISetMarker();
  if (adsStarted_) hideBannerAd();
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
  const eng::Vec2 centre = origin + eng::Vec2(visible.width / 2, visible.height / 2);
  if (!textBoxRoot_) {
    // The layout is picked by orientation only when the box is created. A turn of the screen must
    // therefore go through dropDialogs, or the old orientation's layout would be reused.
    textBoxRoot_ = eng::LayoutLoader::createNode(visible.width < visible.height ? "RulesScenePortrait.csb"
                                                                                : "RulesSceneLandscape.csb");
    textBoxRoot_->retain();
    textBoxRoot_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    textBoxRoot_->setCascadeOpacityEnabled(true);
    addChild(textBoxRoot_);
  }
  textBoxRoot_->setPosition(centre);
  // The box takes 80 percent of the largest fitting scale, so a fit of 1.8 becomes 1.44 and the
  // table stays visible around it.
  textBoxRoot_->setScale(kTextBoxShare * fitScale(textBoxRoot_, visible));
  textBoxRoot_->setLocalZOrder(kDialogZ);
  textBoxRoot_->setVisible(true);
  textBoxRoot_->setOpacity(255);
  if (eng::ui::Widget* start = widgetNamed(textBoxRoot_, "startButton")) {
    start->setTag(tag);
    start->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { MessageBoxAction(sender, type); });
  }
  eng::Node* scroll = eng::ui::Helper::seekNodeByName(textBoxRoot_, "ScrollView_1");
  if (auto* rules = dynamic_cast<eng::ui::Text*>(
          scroll ? eng::ui::Helper::seekNodeByName(scroll, "game_rules") : nullptr)) {
    // Needed before fitRulesToText, which reads the widget's width and then sets its size; a
    // widget sizing itself from its text would not keep either.
    rules->ignoreContentAdaptWithSize(false);
    rules->setTextVerticalAlignment(eng::TextVAlignment::CENTER);
    rules->setString(text);
    fitRulesToText(dynamic_cast<eng::ui::ScrollView*>(scroll), rules, text);
  }
  if (auto* name =
          dynamic_cast<eng::ui::TextBMFont*>(eng::ui::Helper::seekNodeByName(textBoxRoot_, "game_name")))
    name->setString(title);
}

// Discards open boxes without running any button's action. The marker is left alone; when the
// screen turns, reallyStartGame clears it as the game is rebuilt.
void TarrowSolitaire::dropDialogs() {
  if (textBoxRoot_) {
    textBoxRoot_->removeAllChildrenWithCleanup(true);
    textBoxRoot_->removeFromParentAndCleanup(true);
    textBoxRoot_->release();
    textBoxRoot_ = nullptr;
  }
  closeMessageBox();
}

bool TarrowSolitaire::showRules() {
  if (!currentGame_) return false;
  return showRules(currentIndex_);
}

// The game's display name serves as both the title and the name of the text file. The checks come
// before TextBox, so a false result means no box was opened, no marker set and no banner hidden.
bool TarrowSolitaire::showRules(TWGames index) {
  const std::string name = getHumanNameForGame(index);
  if (name.empty()) return false;
  const std::string file = name + ".txt";
  auto* files = eng::FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(file);
  if (path.empty() || !files->isFileExist(path)) return false;
  TextBox(name, files->getStringFromFile(path), kTagCancel);
  return true;
}
