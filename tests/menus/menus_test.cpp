// The menus on the real table: the picker, the options and confirmation dialogs, the customize dialog
// with its wallpapers and backs, the image picker's answers, and a turn of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/card_game.h"
#include "menus/menu_probe.h"
#include "menus_fixture.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "platform/image_picker.h"
#include "stats/stat_tracking.h"

namespace {

// The 13 preferences as digits.
std::string prefs() {
  // Digit i is preference i, so a test can index the string with a preference constant or cut out
  // a group with substr.
  std::string s;
  for (int i = 0; i < 13; ++i)
    s += TarrowSolitaire::pref_getPreference(static_cast<TWPrefernce>(i)) ? '1' : '0';
  return s;
}

// Looks a row up by its tag because its position changes with the favourites. Returns null if the
// game has no row.
eng::Node* rowOfGame(eng::ui::ListView* list, int game) {
  for (eng::ui::Widget* row : list->getItems())
    if (row->getTag() == MenuController::kRowTagBase + game) return row;
  return nullptr;
}

using MenusTest = MenusFixture;

TEST_F(MenusTest, PickerListsTheGamesInOrderAndFavouritesMoveUp) {
  launch(1280, 800);
  openMenu();
  ASSERT_TRUE(menus()->isVisible());
  const std::string names = menus()->pickerNames();
  // rfind with position 0 can match only at the start, so this is a "starts with" check.
  EXPECT_EQ(names.rfind("Aces Up|Australian Patience|", 0), 0u) << names;
  EXPECT_NE(names.find("|Wasp|Yukon"), std::string::npos) << names;
  // 51 names are joined by 50 bars.
  EXPECT_EQ(std::count(names.begin(), names.end(), '|'), 50);

  // Mark Yukon with its own box, as the player does.
  // Yukon is the last of the 51 rows.
  ASSERT_TRUE(menu_probe::bringRowIntoView(menus()->visibleList(), 50));
  step(1);
  eng::Node* row = rowOfGame(menus()->visibleList(), kYukon);
  ASSERT_NE(row, nullptr);
  // Searches inside Yukon's row, not the whole menu as tapWidget does, so the box of another row
  // cannot be hit.
  auto* box = menu_probe::touchableWidget(row, "favorite");
  ASSERT_NE(box, nullptr);
  tapAt(menu_probe::centreOf(box));
  EXPECT_TRUE(StatTracking::getFavoriteForGame(kYukon));
  tapWidget("exitMenuButton");
  EXPECT_FALSE(menus()->isVisible());
  // The new order is checked on a fresh opening: Yukon now leads and Aces Up follows as the first
  // game that is no favourite.
  openMenu();
  EXPECT_EQ(menus()->pickerNames().rfind("Yukon|Aces Up|", 0), 0u) << menus()->pickerNames();
}

TEST_F(MenusTest, RowsShowEachGamesRecordAndTheGameInPlayIsHighlighted) {
  launch(1280, 800);
  // Two wins and a loss of Freecell, with a high score and some time played.
  table()->startGameNumbered(kFreecell, true);
  step(2);
  // incStat takes no game number and counts for the game in play, which is why Freecell is started
  // first. Two wins and one loss add up to the "Played 3 times" expected below.
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statGamesLost);
  StatTracking::setHighScoreForGame(kFreecell, 740);
  // 3725 seconds are 3600 + 2 * 60 + 5, the "1 hr, 2 mins, 5 secs" expected below.
  for (int i = 0; i < 3725; ++i) StatTracking::incStat(statTotalTime);
  openMenu();
  eng::ui::ListView* list = menus()->visibleList();
  eng::Node* played = rowOfGame(list, kFreecell);
  // Pyramid has no record here, so its row shows the texts for a game never played, with score and
  // time left empty.
  eng::Node* fresh = rowOfGame(list, kPyramid);
  ASSERT_TRUE(played && fresh);
  EXPECT_EQ(textOf(played, "gameName"), "Freecell");
  EXPECT_EQ(textOf(played, "gameInfo"), "Played 3 times");
  EXPECT_EQ(textOf(played, "gameStats"), "High Score - 740");
  EXPECT_EQ(textOf(played, "gameWins"), "Won 2 times");
  EXPECT_EQ(textOf(played, "gameLosses"), "Lost once");
  EXPECT_EQ(textOf(played, "gameTime"), "1 hr, 2 mins, 5 secs");
  EXPECT_EQ(textOf(fresh, "gameInfo"), "Haven't Played Yet");
  EXPECT_EQ(textOf(fresh, "gameStats"), "");
  EXPECT_EQ(textOf(fresh, "gameWins"), "Never won");
  EXPECT_EQ(textOf(fresh, "gameLosses"), "Never lost");
  EXPECT_EQ(textOf(fresh, "gameTime"), "");
  // The highlight sits on the row of the game in play, and that row is chosen.
  ASSERT_NE(menus()->selectedRowNode(), nullptr);
  EXPECT_EQ(menus()->selectedRowNode(), played);
  EXPECT_EQ(menus()->highlightParent(), played);
}

TEST_F(MenusTest, PlayStartsTheChosenGameAndTheGameInPlayJustContinues) {
  launch(1280, 800);
  // The pointer identifies the deal: if Play keeps the same game object, the cards on the table
  // were not dealt again.
  CardGame* before = game();
  openMenu();
  tapWidget("playButton");
  EXPECT_FALSE(menus()->isVisible());
  EXPECT_EQ(game(), before) << "choosing the game in play must not deal again";
  openMenu();
  const std::string names = menus()->pickerNames();
  selectRow(0);  // Aces Up
  tapWidget("playButton");
  // The chosen game is looked at after two frames, which give the start time to happen.
  step(2);
  EXPECT_FALSE(menus()->isVisible());
  EXPECT_EQ(table()->getCurrentIndex(), kAcesUp) << names;
}

TEST_F(MenusTest, OptionsCancelKeepsThePreferencesAndOkayStoresThem) {
  launch(1280, 800);
  const std::string stored = prefs();
  openMenu();
  tapWidget("optionsButton");
  ASSERT_EQ(menus()->visibleRoot(), menus()->getOptionsRoot());
  tapWidget("soundBox");
  tapWidget("rightBox");
  // Proves that the tap changed the box. Otherwise the check after cancel would also pass if no
  // tap had landed.
  EXPECT_FALSE(boxSelected("soundBox"));
  tapWidget("cancelButton");
  EXPECT_EQ(prefs(), stored);
  // Cancel closes the whole menu, not just the dialog, so the options have to be reached from the
  // start again.
  EXPECT_FALSE(menus()->isVisible());
  openMenu();
  tapWidget("optionsButton");
  EXPECT_TRUE(boxSelected("soundBox")) << "the boxes show what is stored";
  tapWidget("scoreBox");
  tapWidget("okayButton");
  std::string expected = stored;
  // The score preference starts switched on, so one tap on its box turns this digit to 0. The
  // other twelve must stay as they were.
  expected[prefShowScore] = '0';
  EXPECT_EQ(prefs(), expected);
  // The default passed here is true, so false can come only from a stored value and not from a
  // missing key.
  EXPECT_EQ(eng::SettingsStore::getInstance()->getBoolForKey("pref1", true), false);
}

TEST_F(MenusTest, ResetsAskFirstAndTheSecondRequestDecides) {
  launch(1280, 800);
  // Both records are given values that a reset would change, so that each reset can be seen to
  // leave the other alone.
  StatTracking::incStat(statGamesWon);
  StatTracking::setStat(statCash, 250);
  openMenu();
  tapWidget("optionsButton");
  tapWidget("resetStats");
  ASSERT_EQ(menus()->visibleRoot(), menus()->getDialogRoot());
  // The confirmation is now the visible root, so this is its cancel button and not the one in the
  // options.
  tapWidget("cancelButton");
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 1) << "cancel resets nothing";
  openMenu();
  tapWidget("optionsButton");
  tapWidget("resetMoney");
  // The cancelled request for the statistics must be forgotten: okay carries out the latest
  // request, which is the cash.
  tapWidget("okayButton");
  EXPECT_EQ(StatTracking::getStat(statCash), 1000);
  // The game in play has to follow the reset at once, as its score is the cash here.
  EXPECT_EQ(game()->getScore(), 1000);
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 1) << "the cash reset must not reset the statistics";
  openMenu();
  tapWidget("optionsButton");
  tapWidget("resetStats");
  tapWidget("okayButton");
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 0);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(eng::SettingsStore::getInstance()->getIntegerForKey("agw", -1), 0)
      << "closing the menu writes it";
}

TEST_F(MenusTest, WallpaperTriedInTheListIsRestoredByCancel) {
  launch(1280, 800);
  // The value that cancel has to bring back; the checks below rely on it differing from 3 and 6.
  ASSERT_EQ(StatTracking::getStat(statWallpaper), 1);
  openMenu();
  tapWidget("customizeButton");
  ASSERT_EQ(menus()->visibleRoot(), menus()->getCustomizeRoot());
  // Rows 0 to 8. In this list the row number is also the wallpaper number that a tap stores.
  EXPECT_EQ(static_cast<int>(menus()->visibleList()->getItems().size()), 9);
  selectRow(3);
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 3);
  selectRow(6);
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 6);
  tapWidget("cancelButton");
  // Cancel goes back to the wallpaper from when the dialog opened, not to the previous try: 1, 3,
  // 6, then 1 again.
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 1);
  // A later opening saves the wallpaper of that moment.
  openMenu();
  tapWidget("customizeButton");
  selectRow(4);
  tapWidget("okayButton");
  openMenu();
  tapWidget("customizeButton");
  selectRow(2);
  tapWidget("cancelButton");
  // Okay kept 4, and the next opening must remember that 4. A value saved once and never renewed
  // would give 1 here.
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 4);
}

TEST_F(MenusTest, BackBoxesAreARadioGroupThatActsAtOnce) {
  launch(1280, 800);
  openMenu();
  tapWidget("customizeButton");
  tapWidget("classicback");
  // Digits 10 to 12 are the three back preferences, and exactly one is set: "001" for the classic
  // back, "010" for the clean one. They change with the tap, before okay.
  EXPECT_EQ(prefs().substr(10), "001");
  EXPECT_FALSE(boxSelected("cleanback"));
  // A tap on the chosen box keeps it chosen.
  tapWidget("classicback");
  // A plain check box would be cleared by a second tap, leaving no back chosen at all.
  EXPECT_TRUE(boxSelected("classicback"));
  EXPECT_EQ(prefs().substr(10), "001");
  tapWidget("cleanback");
  EXPECT_EQ(prefs().substr(10), "010");
  EXPECT_FALSE(boxSelected("classicback"));
  // -1 means that no picture is being picked; these two boxes must not open the image picker.
  EXPECT_EQ(menus()->getPickerPurpose(), -1);
}

TEST_F(MenusTest, FaceBoxesChooseTheDeckOnlyWithOkay) {
  launch(1280, 800);
  // Remembers the deck in use to show that the tap alone leaves it unchanged, unlike the back
  // boxes, which act at once.
  const int deck = table()->getDeck();
  openMenu();
  tapWidget("customizeButton");
  tapWidget("easyRead");
  EXPECT_TRUE(boxSelected("easyRead"));
  EXPECT_FALSE(boxSelected("largePrint"));
  EXPECT_EQ(table()->getDeck(), deck);
  tapWidget("okayButton");
  EXPECT_EQ(table()->getDeck(), 5);
}

TEST_F(MenusTest, APickedPictureBecomesTheBackOfFaceDownCardsOnly) {
  launch(1280, 800);
  openMenu();
  tapWidget("customizeButton");
  tapWidget("customback");
  // The purpose tells the menu where the coming picture belongs. It is 13 after this box and 14
  // after the wallpaper row, and returns to -1 when the pick is over.
  EXPECT_EQ(menus()->getPickerPurpose(), 13);
  ASSERT_TRUE(ImagePicker::getInstance()->isOpen());
  ASSERT_TRUE(ImagePicker::getInstance()->answerWithFile(
      writePicture("me.png", 120, 90, eng::Color4B(20, 200, 90, 255))));
  // The file check further down depends on this wait, since the save finishes some frames after
  // the answer.
  waitForPicture();
  EXPECT_EQ(menus()->getPickerPurpose(), -1);
  ASSERT_NE(Card::getComposedBack(), nullptr);
  auto* sample = eng::ui::Helper::seekNodeByName(menus()->getCustomizeRoot(), "custombackSample");
  ASSERT_NE(sample, nullptr);
  // The sample in the dialog and the cards on the table must share the same composed frame, so
  // comparing pointers is enough.
  EXPECT_EQ(dynamic_cast<eng::Sprite*>(sample)->getSpriteFrame(), Card::getComposedBack());
  EXPECT_TRUE(TarrowSolitaire::pref_getPreference(prefCustomBack));
  EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(dataDir_ + "/tws_cardback.jpg"));
  int down = 0, up = 0;
  // Cards are reached through their containers: each stack and deck in the list is opened and its
  // cards are checked one by one.
  for (eng::Node* node : TarrowSolitaire::getBitList()) {
    auto check = [&](Bit* bit) {
      auto* card = dynamic_cast<PlayingCard*>(bit);
      // A bit that is not a playing card has no face to check and is left out of both counts.
      if (!card) return;
      if (card->isFaceUp()) {
        ++up;
        EXPECT_NE(card->getSpriteFrame(), Card::getComposedBack());
      } else {
        ++down;
        EXPECT_EQ(card->getSpriteFrame(), Card::getComposedBack());
      }
    };
    if (auto* stack = dynamic_cast<Stack*>(node)) {
      for (Bit* bit : stack->cards()) check(bit);
    } else if (auto* deck = dynamic_cast<Deck*>(node)) {
      for (Card* card : deck->cards()) check(card);
    }
  }
  // Without these counts the test would also pass on a table where one of the two branches never
  // ran.
  EXPECT_GT(down, 0);
  EXPECT_GT(up, 0);
}

TEST_F(MenusTest, ThePickerRefusesAFileThatIsNotAPicture) {
  launch(1280, 800);
  openMenu();
  tapWidget("customizeButton");
  // Row 8, the last, opens the image picker instead of applying a wallpaper at once.
  selectRow(8);
  EXPECT_EQ(menus()->getPickerPurpose(), 14);
  ASSERT_TRUE(ImagePicker::getInstance()->isOpen());
  const std::string path = dataDir_ + "/notes.jpg";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a picture\n", f);
  std::fclose(f);
  ASSERT_TRUE(ImagePicker::getInstance()->answerWithFile(path));
  // Returns although nothing is saved: the refusal closes the picker and leaves no save pending.
  waitForPicture();
  // A refused file must leave no trace: the old wallpaper number, the preference still off, no
  // saved picture and no pending purpose.
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 1);
  EXPECT_FALSE(TarrowSolitaire::pref_getPreference(prefCustomWallpaper));
  EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(dataDir_ + "/tws_wallpaper.jpg"));
  EXPECT_EQ(menus()->getPickerPurpose(), -1);
}

TEST_F(MenusTest, TheirOwnWallpaperSurvivesAResizeAndARestart) {
  launch(1280, 800);
  openMenu();
  tapWidget("customizeButton");
  selectRow(8);
  ASSERT_TRUE(ImagePicker::getInstance()->answerWithFile(
      writePicture("wall.png", 160, 100, eng::Color4B(230, 120, 30, 255))));
  waitForPicture();
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 8);
  EXPECT_TRUE(TarrowSolitaire::pref_getPreference(prefCustomWallpaper));
  // Okay makes the choice permanent; cancel would bring back the wallpaper from before.
  tapWidget("okayButton");
  // A resize re-applies the wallpaper: the player's picture stays, and no picker opens.
  eng::Director::getInstance()->getOpenGLView()->setFrameSize(900, 1400);
  step(2);
  // The stored number 8 is also the row that opens the picker when tapped, so re-applying it has
  // to use the saved picture rather than ask for a new one.
  EXPECT_FALSE(ImagePicker::getInstance()->isOpen());
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 8);
  EXPECT_TRUE(TarrowSolitaire::pref_getPreference(prefCustomWallpaper));
  // Closing and launching again shows that the number and the preference were stored, not just
  // held in memory.
  shutDown();
  launch(1280, 800);
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 8);
  EXPECT_TRUE(TarrowSolitaire::pref_getPreference(prefCustomWallpaper));
}

TEST_F(MenusTest, TurningTheScreenClosesTheMenuAndTheNextOneFitsTheNewShape) {
  launch(1280, 800);
  openMenu();
  ASSERT_EQ(menus()->getMenuRoot()->getContentSize().width, 1280);
  eng::Director::getInstance()->getOpenGLView()->setFrameSize(800, 1280);
  step(2);
  EXPECT_FALSE(menus()->isVisible());
  // The menu is thrown away, not just hidden, so the next opening builds one for the new size.
  // Nodes taken from the menu before the turn must not be used after it.
  EXPECT_EQ(menus()->getMenuRoot(), nullptr);
  openMenu();
  ASSERT_NE(menus()->getMenuRoot(), nullptr);
  EXPECT_EQ(menus()->getMenuRoot()->getContentSize().height, 1280) << "the portrait layout";
  const std::string names = menus()->pickerNames();
  // The rebuilt menu must still list all 51 games, hence 50 bars.
  EXPECT_EQ(std::count(names.begin(), names.end(), '|'), 50);
}

}  // namespace
