// The picker's rules button and list after dialogs, and the Back key over menus and dialogs: on the
// desktop Escape closes what is shown as its cancel button would; with nothing shown, or on a phone,
// it saves and leaves. The side option's label and the rules texts say what the option does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/card_game.h"
#include "menus/menu_probe.h"
#include "menus_fixture.h"
#include "pieces/bit_holder.h"
#include "platform/host_bridge.h"
#include "stats/stat_tracking.h"

namespace {

using DialogsTest = MenusFixture;

bool shown(eng::Node* node) {
  return node && TarrowSolitaire::isVisible(node);
}

// The title the rules box shows.
std::string rulesTitle(TarrowSolitaire* table) {
  return MenusFixture::textOf(table->getTextBox(), "game_name");
}

// One wheel step over the middle of the picker's list; returns how far its rows moved.
float wheelOverList(TableFixture& fixture, eng::ui::ListView* list) {
  const float before = list->getInnerContainerPosition().y;
  eng::Director::getInstance()->injectScroll(menu_probe::centreOf(list), 0, -1);
  fixture.step(2);
  return list->getInnerContainerPosition().y - before;
}

void pressBack() {
  auto* director = eng::Director::getInstance();
  director->injectKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
  director->injectKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
}

TEST_F(DialogsTest, RulesFromThePickerAreThoseOfTheSelectedRow) {
  launch(1280, 800);
  ASSERT_EQ(table()->getCurrentIndex(), kKlondike1Card);
  openMenu();
  selectRow(0);  // Aces Up
  tapWidget("rulesButton");
  step(2);
  ASSERT_TRUE(shown(table()->getTextBox()));
  EXPECT_EQ(rulesTitle(table()), "Aces Up");
  EXPECT_EQ(table()->getCurrentIndex(), kKlondike1Card) << "reading rules starts no game";
}

TEST_F(DialogsTest, TheWheelScrollsThePickerAfterTheRulesBox) {
  launch(1280, 800);
  openMenu();
  eng::ui::ListView* list = menus()->visibleList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(wheelOverList(*this, list), 0.0f) << "the wheel scrolls a fresh picker";
  tapWidget("rulesButton");
  step(2);
  ASSERT_TRUE(shown(table()->getTextBox()));
  // Closed with its button, as a finger would.
  eng::ui::Widget* close = menu_probe::touchableWidget(table()->getTextBox(), "startButton");
  ASSERT_NE(close, nullptr);
  tapAt(menu_probe::centreOf(close));
  step(2);
  ASSERT_FALSE(shown(table()->getTextBox()));
  openMenu();
  list = menus()->visibleList();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(wheelOverList(*this, list), 0.0f) << "the wheel scrolls the picker after the rules box";
}

// What each menu or dialog is, how it is opened, and whether it is still shown.
struct Cover {
  const char* name;
  void (*open)(DialogsTest&);
  bool (*isShown)(DialogsTest&);
};

bool menuShown(DialogsTest& t) {
  return t.menus()->isVisible();
}

const Cover kCovers[] = {
    {"game picker", [](DialogsTest& t) { t.openMenu(); }, menuShown},
    {"options",
     [](DialogsTest& t) {
       t.openMenu();
       t.tapWidget("optionsButton");
     },
     menuShown},
    {"customize",
     [](DialogsTest& t) {
       t.openMenu();
       t.tapWidget("customizeButton");
     },
     menuShown},
    {"reset question",
     [](DialogsTest& t) {
       t.openMenu();
       t.tapWidget("optionsButton");
       t.tapWidget("resetStats");
     },
     menuShown},
    {"rules box", [](DialogsTest& t) { ASSERT_TRUE(t.table()->showRules()); },
     [](DialogsTest& t) { return shown(t.table()->getTextBox()); }},
    {"restart question", [](DialogsTest& t) { t.table()->restart(); },
     [](DialogsTest& t) { return shown(t.table()->getMessageBox()); }},
};

TEST_F(DialogsTest, EscapeOnTheDesktopClosesWhatIsShownAndKeepsTheGame) {
  launchSorted();
  ASSERT_TRUE(tapCard(1));
  step(30);
  const std::string state = game()->stateString();
  const TWGames index = table()->getCurrentIndex();
  const int wins = StatTracking::getStat(statGamesWon);
  for (const Cover& c : kCovers) {
    SCOPED_TRACE(c.name);
    c.open(*this);
    step(2);
    ASSERT_TRUE(c.isShown(*this));
    pressBack();
    step(2);
    EXPECT_FALSE(c.isShown(*this));
    EXPECT_FALSE(menus()->isVisible());
    EXPECT_FALSE(eng::Director::getInstance()->isEnding()) << "Escape over a dialog must not quit";
    EXPECT_EQ(table()->getCurrentIndex(), index);
    EXPECT_EQ(game()->stateString(), state);
  }
  EXPECT_EQ(StatTracking::getStat(statGamesWon), wins);
  // With nothing shown it keeps its meaning: save and leave.
  pressBack();
  step(1);
  EXPECT_TRUE(eng::Director::getInstance()->isEnding());
  EXPECT_EQ(eng::SettingsStore::getInstance()->getStringForKey("state", ""), state);
}

// A phone host: its Back key leaves from anywhere.
class PhoneHost : public platform::DesktopHost {
 public:
  bool isDesktop() const override { return false; }
};

TEST_F(DialogsTest, BackOnAPhoneLeavesEvenOverAMenu) {
  platform::setHost(std::make_unique<PhoneHost>());
  launch(800, 1280);
  openMenu();
  ASSERT_TRUE(menus()->isVisible());
  pressBack();
  step(1);
  EXPECT_TRUE(eng::Director::getInstance()->isEnding());
  platform::setHost(std::make_unique<platform::DesktopHost>());
}

// Where the side option puts the stock and the foundations, read from the table: "left" or "right"
// by the mean centre of each kind against the middle of the screen; "" when the game has none.
struct Sides {
  std::string stock;
  std::string foundations;
};

Sides sidesOnTable(float screenWidth) {
  float stockX = 0, foundationX = 0;
  int stocks = 0, foundations = 0;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* h = BitHolder::getUndoBitFor(i);
    if (!h->getParent() || !TarrowSolitaire::isVisible(h)) continue;
    const float x = menu_probe::centreOf(h).x;
    if (h->getTag() == role::kStock) stockX += x, ++stocks;
    if (h->getTag() == role::kFoundation) foundationX += x, ++foundations;
  }
  auto side = [&](float sum, int n) -> std::string {
    if (n == 0) return "";
    return sum / static_cast<float>(n) < screenWidth / 2 ? "left" : "right";
  };
  return {side(stockX, stocks), side(foundationX, foundations)};
}

std::string rulesText(int game) {
  auto* files = eng::FileUtils::getInstance();
  return files->getStringFromFile(
      files->fullPathForFilename(std::string(getHumanNameForGame(game)) + ".txt"));
}

TEST_F(DialogsTest, TheSideOptionAndTheRulesSayWhereTheStockAndFoundationsGo) {
  launch(1280, 800);
  openMenu();
  tapWidget("optionsButton");
  EXPECT_EQ(textOf(menus()->visibleRoot(), "rightBoxLabel"), "Stock right, foundations left");
  ASSERT_TRUE(boxSelected("rightBox")) << "the box is checked at first";
  tapWidget("cancelButton");
  // The games whose rules tell the sides, as they are laid out with the box checked; and cleared,
  // the sides swap.
  for (int g : {kAustralianPatience, kChineseSolitaire, kDemonsAndThieves, kDoubleKlondike,
                kDoubleKlondike1Card, kFortyThieves, kThievesOfEgypt, kThirtyThieves, kTexasPatience,
                kTexasFury, kYukon, kRussianSolitaire}) {
    SCOPED_TRACE(getHumanNameForGame(g));
    auto dealWithBox = [&](bool checked) {
      TarrowSolitaire::pref_setPreference(prefMirrored, checked);
      table()->startGameNumbered(static_cast<TWGames>(g), true);
      step(30);
      return sidesOnTable(1280);
    };
    const Sides checked = dealWithBox(true);
    EXPECT_EQ(checked.foundations, "left");
    if (!checked.stock.empty()) {
      EXPECT_EQ(checked.stock, "right");
    }
    const std::string rules = rulesText(g);
    EXPECT_NE(rules.find("foundations on the " + checked.foundations), std::string::npos) << rules;
    if (!checked.stock.empty()) {
      EXPECT_NE(rules.find("at the top " + checked.stock), std::string::npos) << rules;
    }
    EXPECT_NE(rules.find("\"Stock right, foundations left\""), std::string::npos) << rules;

    const Sides cleared = dealWithBox(false);
    EXPECT_EQ(cleared.foundations, "right");
    if (!cleared.stock.empty()) {
      EXPECT_EQ(cleared.stock, "left");
    }
  }
  TarrowSolitaire::pref_setPreference(prefMirrored, true);
}

}  // namespace
