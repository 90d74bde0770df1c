#pragma once

#include <array>

#include "engine/engine.h"
#include "game/tw_games.h"

class MenuBit;

// The controller of every menu and dialog shown over the table. The table layer creates one when it
// starts and keeps it for its whole life. This part holds what the table needs now: the menu-bar
// buttons, the attention pulses, the automatic-move run, closing the menus and the win sheet.
class MenuController {
 public:
  static constexpr int kWinMenuTag = 1;
  static constexpr int kWinRedealTag = 46;
  static constexpr int kWinSheetZ = 40000;
  static constexpr float kWinFadeSeconds = 0.75f;
  static constexpr float kWinSheetShare = 1.2f;
  static constexpr float kPulseSeconds = 0.1f;
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kEaseRate = 2.0f;
  static constexpr float kAutoMoveStepSeconds = 0.2f;
  static constexpr float kBannerDelay = 5;

  MenuController();
  ~MenuController();
  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;

  // FIXME: the main menu and the game picker come with the menus; until then this does nothing.
  void showMenu();
  bool isVisible() const;
  void cancelAndExitMenu();
  void orientationChange();

  void featureMenuBit(eng::Node* node);
  void reallyFeatureMenuBit(float delay, eng::Node* node);
  void respondToMenuBit(MenuBit* bit, bool flag);
  void autoMove();
  bool isAutoMoving() const { return autoMoving_; }

  void showWinSheet();
  void WinBoxAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  // FIXME: the daily challenge menus come later; a won challenge shows the win sheet until then.
  void showChallengeWinMenu();
  // FIXME: the image picker comes with the customize dialog; until then nothing is picked.
  void customWallpaper();

  eng::Node* getWinRoot() const { return winRoot_; }

 private:
  void playClick() const;
  static bool shown(eng::Node* node) { return node && node->isVisible(); }
  static void hide(eng::Node* node) {
    if (node) node->setVisible(false);
  }

  int selectedRow_ = 0;
  int pickerPurpose_ = -1;
  std::array<int, kNumberOfGames> gameOrder_{};
  int gameCount_ = 0;
  eng::Node* challengeRoot_ = nullptr;
  eng::Node* winRoot_ = nullptr;
  eng::Node* menuRoot_ = nullptr;
  eng::Node* optionsRoot_ = nullptr;
  eng::Node* customizeRoot_ = nullptr;
  eng::Node* dialogRoot_ = nullptr;
  eng::Node* challengeWinRoot_ = nullptr;
  bool autoMoving_ = false;
  eng::Sprite* highlight_ = nullptr;
};
