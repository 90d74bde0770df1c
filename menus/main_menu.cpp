// The main menu with the game picker: its rows, favourites, the highlight on the game in play, the
// slider beside the list, and the buttons that lead to play, the dialogs and the rules.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/game_picker.h"
#include "menus/menu_controller.h"
#include "menus/menu_widgets.h"
#include "online/parse.h"
#include "pieces/bit.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

using menu_widgets::named;

namespace {

// Passed to menu_widgets::fitToVisible by fitMainMenu, which picks one by the screen's current
// orientation on each opening of the menu.
constexpr float kPortraitFit = 0.9f;
constexpr float kLandscapeFit = 0.8f;
constexpr int kMenuZ = 40000;
// Local z orders within one row: at 100 the favourite box stays above the highlight at 50, so the
// highlight never covers the box.
constexpr int kFavouriteZ = 100;
constexpr int kHighlightZ = 50;
constexpr float kSliderSeconds = 0.1f;
// Pictures of the games' own tables, rendered by the build ("preview_%d.png").
constexpr const char* kPreviewSheet = "gamepreviews.plist";
constexpr const char* kPreviewTexture = "gamepreviews.png";
// The only catalogue game that may carry the "new" marker.
constexpr int kNewGame = 45;

// Together with favourite() this is handed to game_picker as a plain function, which lets the
// sorting and naming code there work without knowing the table or the statistics.
const char* nameOf(int game) {
  return TarrowSolitaire::getHumanNameForGame(game);
}

bool favourite(int game) {
  return StatTracking::getFavoriteForGame(game);
}

// The catalogue game a row (of the picker or the wallpaper list) stands for, from its picture's tag.
int rowGame(eng::Node* row) {
  // rebuildRows tags each picture with kRowTagBase + g, so the subtraction gives the index back: a
  // tag of kRowTagBase + 45 means game 45. A row without a picture gives -1, a value that is no
  // catalogue game.
  eng::Node* preview = named<eng::Node>(row, "gamePreview");
  return preview ? preview->getTag() - MenuController::kRowTagBase : -1;
}

}  // namespace

void MenuController::ensureHighlight() {
  // One sprite serves all rows and moves between them. The retain below keeps it alive while it
  // belongs to no row, since removeFromParent would otherwise drop its last reference.
  if (highlight_) return;
  // The phone-shaped highlight "ip_selectphone.png" is for iPhone builds; this engine runs none.
  highlight_ = eng::Sprite::createWithSpriteFrameName("game_hi.png");
  highlight_->setScale(kHighlightScale);
  highlight_->retain();
}

// Puts the single highlight on the given row, or takes it off the list when the row is null. It
// copies the preview's position, which fits in the picker because rebuildRows makes the picture a
// direct child of the row, so both share one coordinate system.
void MenuController::moveHighlightTo(eng::Node* row) {
  if (!highlight_) return;
  if (!row) {
    highlight_->removeFromParent();
    return;
  }
  eng::Node* preview = named<eng::Node>(row, "gamePreview");
  // A node has one parent at a time, so the highlight leaves its old row before joining the new
  // one. When it already sits on this row, just the position is set again.
  if (highlight_->getParent() != row) {
    highlight_->removeFromParent();
    row->addChild(highlight_, kHighlightZ);
  }
  if (preview) highlight_->setPosition(preview->getPosition());
}

// Looked up on each call instead of being stored, so the result belongs to whichever layout
// menuRoot_ holds now. Callers check it for null.
eng::ui::ListView* MenuController::pickerList() const {
  return named<eng::ui::ListView>(menuRoot_, "clipView");
}

// Gives the named widget the tag by which ButtonAction later tells the buttons apart. A name the
// layout lacks is skipped, so one table of buttons can serve both orientations.
void MenuController::wireButton(eng::Node* root, const char* name, int tag) {
  auto* button = named<eng::ui::Widget>(root, name);
  if (!button) return;
  button->setTag(tag);
  button->addTouchEventListener(
      [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { ButtonAction(sender, type); });
}

void MenuController::wireList(eng::ui::ListView* list) {
  if (!list) return;
  list->addEventListener(
      [this](eng::Ref* sender, eng::ui::ListView::EventType type) { ListViewAction(sender, type); });
  // The cast names the scroll callback type, so this registers for scroll movement, apart from the
  // row selection registered above.
  list->addEventListener(static_cast<eng::ui::ScrollView::EventCallback>(
      [this](eng::Ref* sender, eng::ui::ScrollView::EventType type) { ScrollViewAction(sender, type); }));
}

void MenuController::wireSlider(eng::Node* root) {
  if (auto* slider = named<eng::ui::Slider>(root, "slider")) {
    slider->addEventListener(
        [this](eng::Ref* sender, eng::ui::Slider::EventType type) { SliderAction(sender, type); });
  }
}

void MenuController::loadMainMenu() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  // A freshly loaded layout brings its own row template (the rows of the other orientation differ).
  if (rowTemplate_) {
    // Balances the retain in rebuildRows. The null pointer then tells rebuildRows to take the
    // template from the new layout instead of cloning the old one.
    rowTemplate_->release();
    rowTemplate_ = nullptr;
  }
  menuRoot_ = eng::LayoutLoader::createNode(menu_widgets::visiblePortrait() ? "MenuScenePortrait.csb"
                                                                            : "MenuSceneLandscape.csb");
  // The controller holds its own reference, because the root is hidden and shown again on later
  // openings instead of being loaded each time.
  menuRoot_->retain();
  fitMainMenu();
  const std::pair<const char*, int> buttons[] = {{"optionsButton", kTagOptions},
                                                 {"customizeButton", kTagCustomize},
                                                 {"rulesButton", kTagRules},
                                                 {"exitMenuButton", kTagExitMenu},
                                                 {"playButton", kTagPlay},
                                                 {"playWinnable", kTagPlayWinnable},
                                                 {"doChallengeButton", kTagDailyChallenge}};
  for (const auto& [name, tag] : buttons) wireButton(menuRoot_, name, tag);
  // The layout may contain this button, but the menu gives it no action: it is hidden and also
  // made deaf to touches.
  if (auto* personal = named<eng::ui::Widget>(menuRoot_, "doPersChallengeButton")) {
    personal->setVisible(false);
    personal->setTouchEnabled(false);
  }
  wireList(pickerList());
  wireSlider(menuRoot_);
  menuRoot_->setLocalZOrder(kMenuZ);
  if (table) table->addChild(menuRoot_);
  // The numeric locale goes back to the environment's default once the layout has been read.
  std::setlocale(LC_NUMERIC, "");
}

void MenuController::fitMainMenu() {
  menu_widgets::fitToVisible(menuRoot_, menu_widgets::visiblePortrait() ? kPortraitFit : kLandscapeFit);
}

// Replaces all rows with clones of one template, in the order of gameOrder_, so that row i stands
// for gameOrder_[i]. The first call after a layout is loaded takes the template out of the list;
// later calls reuse it. The rows come out without their texts, which refreshRows fills in, so it
// has to run afterwards.
void MenuController::rebuildRows() {
  eng::ui::ListView* list = pickerList();
  if (!list) return;
  // A row about to go may hold the highlight, which lives as long as the controller.
  if (highlight_) highlight_->removeFromParent();
  while (list->getItems().size() > 1) list->removeLastItem();
  // The first row left in the list is the layout's sample row. It is either the "gamePanel" itself
  // or a wrapper that contains it.
  eng::ui::Widget* templ = list->getItems().empty() ? nullptr : list->getItems().at(0);
  if (templ && templ->getName() != "gamePanel") templ = named<eng::ui::Widget>(templ, "gamePanel");
  // With neither a sample row nor a kept template there is nothing to clone, so the function
  // leaves before the list is emptied.
  if (!templ && !rowTemplate_) return;
  if (!rowTemplate_) {
    // The template is kept for later rebuilds; its picture only marks where pictures go.
    rowTemplate_ = templ;
    // Must come before removeFromParent below, which could otherwise free the template along with
    // its parent's reference.
    rowTemplate_->retain();
    if (eng::Node* picture = named<eng::Node>(rowTemplate_, "gamePreview")) {
      previewPosition_ = picture->getPosition();
      // The sample picture goes so that clones do not carry it. Each row gets its own
      // "gamePreview", and a second node of that name would make the lookups by name ambiguous.
      picture->removeFromParent();
    }
    rowTemplate_->removeFromParent();
  }
  if (!highlight_) {
    ensureHighlight();
    highlight_->setPosition(previewPosition_);
  }
  list->removeAllItems();
  auto* frames = eng::SpriteFrameCache::getInstance();
  if (!frames->isSpriteFramesWithFileLoaded(kPreviewSheet) &&
      eng::FileUtils::getInstance()->isFileExist(kPreviewSheet))
    frames->addSpriteFramesWithFile(kPreviewSheet, kPreviewTexture);
  for (int i = 0; i < gameCount_; ++i) {
    const int g = gameOrder_[static_cast<std::size_t>(i)];
    eng::ui::Widget* row = rowTemplate_->clone();
    row->setTag(kRowTagBase + g);
    eng::Sprite* picture = nullptr;
    const int number = game_picker::pictureNumberForGame(g);
    // The picture rendered from the game's own table, else the drawn one, else the first drawn one.
    for (const std::string& name :
         {"preview_" + std::to_string(number) + ".png", "game_" + std::to_string(number) + ".png"}) {
      // The first name with a loaded frame wins. Game 8 has picture number 40, so "preview_40.png"
      // is tried, then "game_40.png", and "game_0.png" below if neither exists.
      if (!picture && frames->getSpriteFrameByName(name))
        picture = eng::Sprite::createWithSpriteFrameName(name);
    }
    if (!picture) picture = eng::Sprite::createWithSpriteFrameName("game_0.png");
    resizeSprite(picture, MenuController::kPreviewSize);
    picture->setPosition(previewPosition_);
    // This name and tag are what rowGame and moveHighlightTo rely on to find the picture and the
    // game behind a row.
    picture->setName("gamePreview");
    picture->setTag(kRowTagBase + g);
    row->addChild(picture);
    if (auto* box = named<eng::ui::CheckBox>(row, "favorite")) {
      box->setLocalZOrder(kFavouriteZ);
      box->addEventListener([this](eng::Ref* sender, eng::ui::CheckBox::EventType type) {
        FavoriteCheckBoxAction(sender, type);
      });
      box->setEnabled(true);
      // FavoriteCheckBoxAction receives just the box, so the box carries the game's index in its
      // own tag.
      box->setTag(kRowTagBase + g);
    }
    list->pushBackCustomItem(row);
  }
}

void MenuController::showMenu() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  table->hideMenuBar();
  CardGame* game = table->getCurrentGame();
  if (game) game->hideAllCards();
  TarrowSolitaire::UISetMarker();
  table->hideBannerAd();

  // The list of offered games is gathered once, and gameOrder_ then keeps its sorted order between
  // openings. The count is capped at the array's size so that the copy cannot run past its end.
  if (gameCount_ == 0) {
    const std::vector<int> games = game_picker::offeredGames(nameOf);
    gameCount_ = static_cast<int>(std::min(games.size(), gameOrder_.size()));
    std::copy_n(games.begin(), gameCount_, gameOrder_.begin());
  }
  std::vector<int> order(gameOrder_.begin(), gameOrder_.begin() + gameCount_);
  // True when the order differs from the last opening, for instance because a game was made a
  // favourite since. The rows then no longer match gameOrder_ and are rebuilt below; otherwise the
  // existing rows are kept and just refreshed.
  const bool swapped = game_picker::sortGames(order, nameOf, favourite);
  std::copy(order.begin(), order.end(), gameOrder_.begin());

  bool loaded = false;
  if (!menuRoot_) {
    loadMainMenu();
    loaded = true;
  } else {
    fitMainMenu();
  }
  if (loaded || swapped) rebuildRows();
  unhideChallengeButton();
  refreshRows();
  menuRoot_->setVisible(true);
  updateWinnableButton(table->getCurrentIndex());
}

// "playWinnable" is offered once the server's counts are in, for a game that still has deals there.
void MenuController::updateWinnableButton(int game) {
  auto* button = named<eng::ui::Widget>(menuRoot_, "playWinnable");
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!button || !table) return;
  const Parse* parse = table->getParse();
  // The order of the tests matters: parse is checked before it is used, and a negative index, as
  // rowGame returns for a row without a picture, never reaches gameIsWinnable.
  const bool offered = parse && parse->countsLoaded() && game >= 0 && parse->gameIsWinnable(game);
  button->setVisible(offered);
  button->setTouchEnabled(offered);
}

void MenuController::refreshRows() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  eng::ui::ListView* list = pickerList();
  if (!list || !table) return;
  // Stays -1 when no game is in play. Rows with a negative index are skipped below, so no row can
  // match it by accident.
  const int current = table->getCurrentGame() ? static_cast<int>(table->getCurrentIndex()) : -1;
  const int rows = static_cast<int>(list->getItems().size());
  int found = -1;
  for (int r = 0; r < rows; ++r) {
    eng::ui::Widget* row = list->getItems().at(static_cast<std::size_t>(r));
    const int g = rowGame(row);
    if (g < 0) continue;
    menu_widgets::setText(row, "gameName", nameOf(g));
    menu_widgets::setText(row, "gameInfo",
                          game_picker::playedText(StatTracking::getStatForGame(statStarts, g)));
    menu_widgets::setText(row, "gameStats", game_picker::highScoreText(StatTracking::getHighScoreForGame(g)));
    menu_widgets::setText(row, "gameWins", game_picker::winsText(StatTracking::getStatForGame(statWins, g)));
    menu_widgets::setText(row, "gameLosses",
                          game_picker::lossesText(StatTracking::getStatForGame(statLosses, g)));
    // A total time of zero leaves the text blank instead of showing a formatted zero.
    const bool played = StatTracking::getStatForGame(statTotalTime, g) != 0;
    menu_widgets::setText(row, "gameTime",
                          played ? StatTracking::stringForStat(statTotalTime, g, false) : "");
    if (auto* box = named<eng::ui::CheckBox>(row, "favorite"))
      box->setSelected(StatTracking::getFavoriteForGame(g));
    if (auto* marker = named<eng::Node>(row, "newgame")) marker->setVisible(g == kNewGame);
    if (g == current) found = r;
  }
  if (found >= 0) {
    // The highlight follows the game in play, also when that changed outside the menu.
    moveHighlightTo(list->getItems().at(static_cast<std::size_t>(found)));
    // Rows may have been added just before, so the list is laid out now; the jump below depends on
    // its full height. With 40 rows, row 10 scrolls to 25 percent and row 30 to 77.5.
    list->forceDoLayout();
    list->jumpToPercentVertical(game_picker::scrollPercentForRow(found, rows));
    syncSlider(menuRoot_, list, false);
  } else {
    moveHighlightTo(nullptr);
  }
  // Each refresh resets the choice to the game in play. Without one it is -1, and the play buttons
  // do nothing until a row is tapped.
  selectedRow_ = found;
}

void MenuController::unhideChallengeButton() {
  if (!menuRoot_) return;
  auto* button = named<eng::ui::Widget>(menuRoot_, "doChallengeButton");
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!button || !table) return;
  const bool available = table->isChallengeAvailable();
  button->setVisible(available);
  button->setTouchEnabled(available);
}

void MenuController::ListViewAction(eng::Ref* sender, eng::ui::ListView::EventType type) {
  auto* list = dynamic_cast<eng::ui::ListView*>(sender);
  if (!list || type != eng::ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
  // The index is checked against the current rows before use, as it is negative when nothing is
  // selected.
  const long i = list->getCurSelectedIndex();
  if (i < 0 || i >= static_cast<long>(list->getItems().size())) return;
  eng::ui::Widget* row = list->getItems().at(static_cast<std::size_t>(i));
  moveHighlightTo(row);
  if (i == selectedRow_) {
    if (auto* box = named<eng::ui::CheckBox>(row, "favorite")) box->setEnabled(true);
  }
  // The picker and the wallpaper list share this field, so its meaning depends on which screen is
  // shown.
  selectedRow_ = static_cast<int>(i);
  if (shown(customizeRoot_)) {
    if (i == kCustomWallpaperRow) {
      customWallpaper();
    } else if (TarrowSolitaire* table = TarrowSolitaire::instance()) {
      table->changeWallpaper(static_cast<int>(i), false);
    }
  }
  if (shown(menuRoot_)) updateWinnableButton(rowGame(row));
}

void MenuController::ScrollViewAction(eng::Ref* sender, eng::ui::ScrollView::EventType type) {
  // The slider beside a list follows it while it scrolls (a drag, the wheel or inertia).
  if (type != eng::ui::ScrollView::EventType::CONTAINER_MOVED) return;
  auto* list = dynamic_cast<eng::ui::ScrollView*>(sender);
  if (!list) return;
  // Both lists report here, and each screen has its own "slider", so the visible screen decides
  // which one is moved.
  eng::Node* root = shown(customizeRoot_) ? customizeRoot_ : menuRoot_;
  syncSlider(root, list, list->getDirection() == eng::ui::ScrollView::Direction::HORIZONTAL);
}

void MenuController::syncSlider(eng::Node* root, eng::ui::ScrollView* list, bool horizontal) {
  auto* slider = named<eng::ui::Slider>(root, "slider");
  if (!slider || !list) return;
  const float percent =
      horizontal ? list->getScrolledPercentHorizontal() : list->getScrolledPercentVertical();
  // Adding a half before the cast rounds to the nearest whole percent: 33.6 becomes 34.1 and is
  // cut to 34.
  slider->setPercent(static_cast<int>(percent + 0.5f));
}

void MenuController::FavoriteCheckBoxAction(eng::Ref* sender, eng::ui::CheckBox::EventType type) {
  auto* box = dynamic_cast<eng::ui::CheckBox*>(sender);
  if (!box) return;
  const bool selected = type == eng::ui::CheckBox::EventType::SELECTED;
  box->setSelected(selected);
  // Stores the flag but leaves the rows where they are. The game changes its place when showMenu
  // next sorts the list.
  StatTracking::setFavoriteForGame(box->getTag() - kRowTagBase, selected);
  featureMenuBit(box);
}

void MenuController::SliderAction(eng::Ref* sender, eng::ui::Slider::EventType type) {
  auto* slider = dynamic_cast<eng::ui::Slider*>(sender);
  if (!slider || type != eng::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) return;
  const auto percent = static_cast<float>(slider->getPercent());
  // One handler serves the sliders of three screens. The options and wallpaper lists scroll
  // sideways, the picker vertically.
  if (shown(optionsRoot_)) {
    if (auto* list = named<eng::ui::ListView>(optionsRoot_, "ListView_1"))
      list->scrollToPercentHorizontal(percent, kSliderSeconds, true);
  } else if (shown(customizeRoot_)) {
    if (auto* list = named<eng::ui::ListView>(customizeRoot_, "ListView_1"))
      list->scrollToPercentHorizontal(percent, kSliderSeconds, true);
  } else if (shown(menuRoot_)) {
    if (eng::ui::ListView* list = pickerList()) list->scrollToPercentVertical(percent, kSliderSeconds, true);
  }
}

void MenuController::ButtonAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node || type != eng::ui::Widget::TouchEventType::ENDED) return;
  playClick();
  const int tag = node->getTag();
  // The visible screen decides who interprets the tag, and the main menu is asked first. A screen
  // that opens another therefore has to hide itself, or it would go on receiving the button
  // presses.
  if (shown(menuRoot_)) {
    mainMenuButton(tag);
  } else if (shown(optionsRoot_)) {
    optionsButton(tag);
  } else if (shown(customizeRoot_)) {
    customizeButton(tag);
  }
}

void MenuController::mainMenuButton(int tag) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  eng::ui::ListView* list = pickerList();
  const int rows = list ? static_cast<int>(list->getItems().size()) : 0;
  // selectedRow_ may be -1 or come from the wallpaper list, so it is checked against the picker's
  // rows before any case uses it as an index.
  const bool rowChosen = selectedRow_ >= 0 && selectedRow_ < rows;
  switch (tag) {
    case kTagOptions:
      hide(menuRoot_);
      showOptions();
      break;
    case kTagCustomize:
      hide(menuRoot_);
      showCustomize();
      break;
    case kTagRules: {
      // The rules of the row the player is looking at, which need not be the game in play.
      const int g = rowChosen ? rowGame(list->getItems().at(static_cast<std::size_t>(selectedRow_)))
                              : table->getCurrentIndex();
      cancelAndExitMenu();
      table->showRules(static_cast<TWGames>(g));
      break;
    }
    case kTagExitMenu:
      cancelAndExitMenu();
      break;
    case kTagPlay:
      if (rowChosen) {
        // The game is read from its row before the menu is left, so the choice does not depend on
        // the state of the list afterwards.
        const int g = rowGame(list->getItems().at(static_cast<std::size_t>(selectedRow_)));
        cancelAndExitMenu();
        // The game in play simply continues when its own row is chosen.
        if (g >= 0 && g != static_cast<int>(table->getCurrentIndex()))
          table->startGameNumbered(static_cast<TWGames>(g), false);
      }
      break;
    case kTagPlayWinnable:
      if (rowChosen) {
        const int g = rowGame(list->getItems().at(static_cast<std::size_t>(selectedRow_)));
        cancelAndExitMenu();
        // Unlike kTagPlay, this also starts a new deal when the chosen row is the game already in
        // play.
        if (g >= 0) table->startWinnable(static_cast<TWGames>(g));
      }
      break;
    case kTagDailyChallenge:
      if (shown(menuRoot_)) {
        hide(menuRoot_);
        showChallengeMenu();
      }
      break;
    default:
      break;
  }
}

// Reads the games back from the rows themselves, not from gameOrder_, so the result reflects what
// the list really holds.
std::string MenuController::pickerNames() const {
  std::vector<int> order;
  if (eng::ui::ListView* list = pickerList()) {
    for (eng::ui::Widget* row : list->getItems()) order.push_back(rowGame(row));
  }
  return game_picker::joinedNames(order, nameOf);
}

eng::Node* MenuController::visibleRoot() const {
  // The box on top first: the confirmation box opens over the options, the dialogs over the menu.
  for (eng::Node* root :
       {dialogRoot_, optionsRoot_, customizeRoot_, menuRoot_, winRoot_, challengeRoot_, challengeWinRoot_})
    if (shown(root)) return root;
  return nullptr;
}

eng::ui::ListView* MenuController::visibleList() const {
  if (shown(customizeRoot_)) return named<eng::ui::ListView>(customizeRoot_, "ListView_1");
  if (shown(menuRoot_)) return pickerList();
  return nullptr;
}

eng::Node* MenuController::selectedRowNode() const {
  eng::ui::ListView* list = visibleList();
  // The visible list may be a different one from the list in which selectedRow_ was set, so the
  // range is checked against the list found now.
  if (!list || selectedRow_ < 0 || selectedRow_ >= static_cast<int>(list->getItems().size())) return nullptr;
  return list->getItems().at(static_cast<std::size_t>(selectedRow_));
}
