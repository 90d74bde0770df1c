// The options dialog (five on/off preferences and the two resets) and the box that confirms a reset.
#include <utility>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "menus/menu_widgets.h"
#include "pieces/bit.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

using menu_widgets::named;

namespace {

constexpr int kDialogZ = 40000;
// A money reset writes this amount twice: to the stored cash statistic and to the running game's
// score.
constexpr int kStartingCash = 1000;

// The options dialog's boxes and their preferences, in the order the OK button stores them.
constexpr std::pair<const char*, TWPrefernce> kOptionBoxes[] = {
    {"rightBox", prefMirrored}, {"hintBox", prefShowHint},   {"deckBox", prefShowCounts},
    {"soundBox", prefSound},    {"scoreBox", prefShowScore},
};

}  // namespace

// Builds the dialog on the first call and reuses it afterwards, so the buttons are wired once
// while the fit and the ticks are renewed at each showing. Without a table there is no parent for
// it and nothing happens.
void MenuController::showOptions() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  hide(menuRoot_);
  if (!optionsRoot_) {
    optionsRoot_ = eng::LayoutLoader::createNode("OptionsScene.csb");
    // The extra reference keeps optionsRoot_ valid for later showings, whatever the table does
    // with its child.
    optionsRoot_->retain();
    optionsRoot_->setLocalZOrder(kDialogZ);
    table->addChild(optionsRoot_);
    wireButton(optionsRoot_, "cancelButton", kTagOptionsCancel);
    wireButton(optionsRoot_, "okayButton", kTagOptionsOkay);
    wireButton(optionsRoot_, "resetStats", kTagResetStats);
    wireButton(optionsRoot_, "resetMoney", kTagResetMoney);
    wireSlider(optionsRoot_);
  }
  // Fitted at every showing, since the screen may have turned since the last one.
  menu_widgets::fitToVisible(optionsRoot_, 1);
  // Ticks come from the preferences each time, so changes left behind by Cancel do not reappear at
  // the next showing.
  for (const auto& [name, pref] : kOptionBoxes) {
    if (auto* box = named<eng::ui::CheckBox>(optionsRoot_, name))
      box->setSelected(TarrowSolitaire::pref_getPreference(pref));
  }
  optionsRoot_->setVisible(true);
}

// Ticking a box stores nothing here; the preferences change only in the OK case, which is why
// Cancel merely closes the dialog.
void MenuController::optionsButton(int tag) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  switch (tag) {
    case kTagOptionsCancel:
      cancelAndExitMenu();
      break;
    case kTagOptionsOkay:
      // A box absent from the layout leaves its preference as it was.
      for (const auto& [name, pref] : kOptionBoxes) {
        if (auto* box = named<eng::ui::CheckBox>(optionsRoot_, name))
          TarrowSolitaire::pref_setPreference(pref, box->isSelected());
      }
      // Written once, after the loop has set all the values.
      TarrowSolitaire::pref_writePreferences();
      cancelAndExitMenu();
      table->updateCanPlay();
      break;
    case kTagResetStats:
    case kTagResetMoney:
      hide(optionsRoot_);
      // The confirm box reads its OK tag as the request: kTagOptionsOkay (32) there means reset
      // the statistics, and kTagResetMoney (17) means reset the cash. The 32 does not clash with
      // this dialog's own OK button, because the confirm box's buttons report to
      // DialogButtonAction() instead.
      showConfirmDialog(tag == kTagResetStats ? kTagOptionsOkay : kTagResetMoney);
      break;
    default:
      break;
  }
}

void MenuController::showConfirmDialog(int okayTag) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  // Used in place of wireButton() so that touches reach DialogButtonAction(), where the same tags
  // have other meanings.
  auto dialogButton = [this](eng::Node* root, const char* name, int tag) {
    auto* button = named<eng::ui::Widget>(root, name);
    if (!button) return;
    button->setTag(tag);
    button->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { DialogButtonAction(sender, type); });
  };
  if (!dialogRoot_) {
    dialogRoot_ = eng::LayoutLoader::createNode("DialogBox.csb");
    dialogRoot_->retain();
    dialogRoot_->setLocalZOrder(kDialogZ);
    table->addChild(dialogRoot_);
    // Cancel keeps one tag for the life of the box, so it is wired only at creation.
    dialogButton(dialogRoot_, "cancelButton", kTagOptionsCancel);
  }
  // The OK button carries the request, so a second request replaces the first one's.
  dialogButton(dialogRoot_, "okayButton", okayTag);
  // The box is shared by both resets, so the picture must be set at each showing or it would still
  // show the previous request.
  setContentsOfSprite(named<eng::Sprite>(dialogRoot_, "ip_reset_stats_1"),
                      okayTag == kTagResetMoney ? "ip_cash_reset.png" : "ip_reset_stats.png");
  menu_widgets::fitToVisible(dialogRoot_, 1);
  dialogRoot_->setVisible(true);
}

// Acts only when the touch ends on a button while the box is shown. The tag that
// showConfirmDialog() put on the OK button selects the reset; Cancel closes the box and changes no
// figures.
void MenuController::DialogButtonAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
  auto* node = dynamic_cast<eng::Node*>(sender);
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!node || !table || type != eng::ui::Widget::TouchEventType::ENDED || !shown(dialogRoot_)) return;
  playClick();
  switch (node->getTag()) {
    case kTagOptionsCancel:
      cancelAndExitMenu();
      break;
    case kTagOptionsOkay:
      StatTracking::resetStats();
      cancelAndExitMenu();
      break;
    case kTagResetMoney:
      StatTracking::setStat(statCash, kStartingCash);
      // There may be no current game; the stored cash is reset either way.
      if (CardGame* game = table->getCurrentGame()) game->setScore(kStartingCash);
      table->updateCanPlay();
      cancelAndExitMenu();
      break;
    default:
      break;
  }
}
