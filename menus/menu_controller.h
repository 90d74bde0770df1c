#pragma once

#include <array>
#include <string>

#include "engine/engine.h"
#include "game/tw_games.h"
#include "platform/image_picker.h"

class MenuBit;

// The controller of every menu and dialog shown over the table. The table layer creates one when it
// starts and keeps it for its whole life. This part holds what the table needs now: the menu-bar
// buttons, the attention pulses, the automatic-move run, closing the menus and the win sheet.
class MenuController : public ImagePickerDelegate {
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

  // The main menu's buttons, the dialogs' buttons and boxes, and the picker's purposes.
  static constexpr int kTagOptions = 16;
  static constexpr int kTagCustomize = 12;
  static constexpr int kTagRules = 3;
  static constexpr int kTagExitMenu = 52;
  static constexpr int kTagPlay = 7;
  static constexpr int kTagPlayWinnable = 37;
  static constexpr int kTagDailyChallenge = 54;
  // The challenge menu's play buttons carry this plus the challenge (0 to 2).
  static constexpr int kTagPlayChallenge = 55;
  static constexpr int kTagOptionsCancel = 35;
  static constexpr int kTagOptionsOkay = 32;
  static constexpr int kTagResetStats = 36;
  static constexpr int kTagResetMoney = 17;
  static constexpr int kTagAntique = 22;
  static constexpr int kTagClassic = 10;
  static constexpr int kTagLargePrint = 28;
  static constexpr int kTagEasyRead = 23;
  static constexpr int kTagClassicBack = 15;
  static constexpr int kTagCleanBack = 18;
  static constexpr int kTagCustomBack = 13;
  static constexpr int kTagCustomizeCancel = 29;
  static constexpr int kTagCustomizeOkay = 26;
  // Picker rows, their pictures and favourite boxes carry this plus the catalogue index (or wallpaper).
  static constexpr int kRowTagBase = 100;
  static constexpr int kCustomWallpaperRow = 8;
  static constexpr int kPurposeCardBack = 13;
  static constexpr int kPurposeWallpaper = 14;
  static constexpr int kPurposeNone = -1;
  static constexpr float kHighlightScale = 0.75f;
  // Every row picture (games and wallpapers) is shown at this size.
  static inline const eng::Size kPreviewSize{150, 112.5f};

  MenuController();
  ~MenuController() override;
  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;

  void showMenu();
  bool isVisible() const;
  void cancelAndExitMenu();
  // Leaves the menu or dialog shown as its cancel (or exit) button does; false when none is shown.
  bool backOutOfMenu();
  void orientationChange();

  void featureMenuBit(eng::Node* node);
  void reallyFeatureMenuBit(float delay, eng::Node* node);
  void respondToMenuBit(MenuBit* bit, bool flag);
  void autoMove();
  bool isAutoMoving() const { return autoMoving_; }

  void showWinSheet();
  void WinBoxAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  // The daily challenge menu and the result of a won challenge.
  void showChallengeMenu();
  void updateChallengeVibility(int i, bool visible);
  void updateChallenge(int i);
  void ChallengeButtonAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void showChallengeWinMenu();
  void challengeBoxAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  // Fits both challenge screens to the visible area after it changed shape; the one shown stays shown.
  // True when one of them is shown.
  bool refitChallengeScreens();
  void customWallpaper();

  // The main menu and the game picker.
  void ButtonAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void ListViewAction(eng::Ref* sender, eng::ui::ListView::EventType type);
  void ScrollViewAction(eng::Ref* sender, eng::ui::ScrollView::EventType type);
  void FavoriteCheckBoxAction(eng::Ref* sender, eng::ui::CheckBox::EventType type);
  void SliderAction(eng::Ref* sender, eng::ui::Slider::EventType type);
  void unhideChallengeButton();
  // The options, confirmation and customize dialogs, and the image picker's answers.
  void DialogButtonAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void CheckBoxAction(eng::Ref* sender, eng::ui::CheckBox::EventType type);
  void CardBackCheckBoxAction(eng::Ref* sender, eng::ui::CheckBox::EventType type);
  void populatePicker(eng::Node* node);
  void customCardBack();
  void didFinishPickingWithResult(eng::Texture2D* texture) override;
  void callback1(eng::Node* sender);
  // Shows the back composed from the player's picture beside the customize dialog's "customback" box.
  void showCustomBackSample();

  // For scripts and tests: the menu or dialog shown (nullptr when none), the list shown in it, the
  // chosen row, and the picker's rows joined with "|".
  eng::Node* visibleRoot() const;
  eng::ui::ListView* visibleList() const;
  eng::Node* selectedRowNode() const;
  eng::Node* highlightParent() const { return highlight_ ? highlight_->getParent() : nullptr; }
  std::string pickerNames() const;
  int getSelectedRow() const { return selectedRow_; }
  int getPickerPurpose() const { return pickerPurpose_; }
  eng::Node* getMenuRoot() const { return menuRoot_; }
  eng::Node* getOptionsRoot() const { return optionsRoot_; }
  eng::Node* getCustomizeRoot() const { return customizeRoot_; }
  eng::Node* getDialogRoot() const { return dialogRoot_; }

  eng::Node* getWinRoot() const { return winRoot_; }
  eng::Node* getChallengeRoot() const { return challengeRoot_; }
  eng::Node* getChallengeWinRoot() const { return challengeWinRoot_; }

 private:
  void playClick() const;
  // The menus' own steps.
  void loadMainMenu();
  void fitMainMenu();
  void rebuildRows();
  void refreshRows();
  void ensureHighlight();
  void moveHighlightTo(eng::Node* row);
  eng::ui::ListView* pickerList() const;
  void wireButton(eng::Node* root, const char* name, int tag);
  void wireList(eng::ui::ListView* list);
  void wireSlider(eng::Node* root);
  void syncSlider(eng::Node* root, eng::ui::ScrollView* list, bool horizontal);
  void mainMenuButton(int tag);
  void showOptions();
  void optionsButton(int tag);
  void showConfirmDialog(int okayTag);
  void showCustomize();
  void customizeButton(int tag);
  void wireChallengeButton(const std::string& name, int tag);
  void updateWinnableButton(int game);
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
  // The wallpaper in force when the customize dialog was last shown.
  int savedWallpaper_ = 1;
  // The picker's row template (retained) and where its picture goes.
  eng::ui::Widget* rowTemplate_ = nullptr;
  eng::Vec2 previewPosition_;
};
