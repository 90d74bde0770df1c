// The customize dialog (card faces, card backs, the wallpaper list) and the image picker's answers.
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "menus/menu_controller.h"
#include "menus/menu_widgets.h"
#include "pieces/bit.h"
#include "pieces/card.h"
#include "platform/image_picker.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

using menu_widgets::named;

namespace {

constexpr int kCustomizeZ = 4000;
// An upper bound; populatePicker stops sooner, at the first index for which GetWallpaper returns
// null.
constexpr int kMaxWallpaperRows = 99;
constexpr float kRowWidth = 200;
constexpr float kRowY = 75;

// The face boxes: name, tag and the deck they choose.
struct FaceBox {
  const char* name;
  int tag;
  int deck;
};
// showCustomize ticks the box whose deck equals the table's current one, so a deck missing from
// this table would leave all the boxes unticked.
constexpr FaceBox kFaceBoxes[] = {
    {"antiqueCards", MenuController::kTagAntique, 0},
    {"classicCards", MenuController::kTagClassic, 1},
    {"largePrint", MenuController::kTagLargePrint, 3},
    {"easyRead", MenuController::kTagEasyRead, 5},
};
// The deck the okay button falls back on when none of the other three boxes is ticked.
constexpr int kClassicDeck = 1;

constexpr std::pair<const char*, int> kBackBoxes[] = {
    {"classicback", MenuController::kTagClassicBack},
    {"cleanback", MenuController::kTagCleanBack},
    {"customback", MenuController::kTagCustomBack},
};

eng::ui::CheckBox* box(eng::Node* root, const char* name) {
  return named<eng::ui::CheckBox>(root, name);
}

}  // namespace

// Loading and wiring happen while customizeRoot_ is still null. The rest runs at each opening, so
// that the boxes show the stored settings and not ticks left from an earlier visit.
void MenuController::showCustomize() {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  hide(menuRoot_);
  if (!customizeRoot_) {
    // The wallpaper rows show the preview sheet's pictures.
    if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("wp_custom.png")) callback1(nullptr);
    customizeRoot_ = eng::LayoutLoader::createNode("CustomizeScene.csb");
    // The member keeps its own reference, as the same node is shown again at later openings.
    customizeRoot_->retain();
    customizeRoot_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    customizeRoot_->setLocalZOrder(kCustomizeZ);
    menu_widgets::fitToVisible(customizeRoot_, 1);
    table->addChild(customizeRoot_);
    for (const FaceBox& face : kFaceBoxes) {
      if (eng::ui::CheckBox* b = box(customizeRoot_, face.name)) {
        // The shared handler tells the boxes apart by this tag.
        b->setTag(face.tag);
        b->addEventListener(
            [this](eng::Ref* sender, eng::ui::CheckBox::EventType type) { CheckBoxAction(sender, type); });
      }
    }
    for (const auto& [name, tag] : kBackBoxes) {
      if (eng::ui::CheckBox* b = box(customizeRoot_, name)) {
        b->setTag(tag);
        b->addEventListener([this](eng::Ref* sender, eng::ui::CheckBox::EventType type) {
          CardBackCheckBoxAction(sender, type);
        });
      }
    }
    wireButton(customizeRoot_, "cancelButton", kTagCustomizeCancel);
    wireButton(customizeRoot_, "okayButton", kTagCustomizeOkay);
    wireSlider(customizeRoot_);
    // Needs the preview sheet loaded above, because the rows create their pictures by frame name.
    populatePicker(customizeRoot_);
  }
  for (const FaceBox& face : kFaceBoxes) {
    if (eng::ui::CheckBox* b = box(customizeRoot_, face.name)) b->setSelected(face.deck == table->getDeck());
  }
  if (eng::ui::CheckBox* b = box(customizeRoot_, "classicback"))
    b->setSelected(TarrowSolitaire::pref_getPreference(prefClassicBack));
  if (eng::ui::CheckBox* b = box(customizeRoot_, "customback"))
    b->setSelected(TarrowSolitaire::pref_getPreference(prefCustomBack));
  if (eng::ui::CheckBox* b = box(customizeRoot_, "cleanback"))
    b->setSelected(TarrowSolitaire::pref_getPreference(prefCleanBack));
  showCustomBackSample();
  // Remembered so that the cancel button can go back to it after the player has tried others.
  savedWallpaper_ = StatTracking::getStat(statWallpaper);
  if (auto* list = named<eng::ui::ListView>(customizeRoot_, "ListView_1")) {
    // A stored number with no row in the list leaves the highlight and selectedRow_ as they were.
    if (savedWallpaper_ >= 0 && savedWallpaper_ < static_cast<int>(list->getItems().size())) {
      moveHighlightTo(list->getItems().at(static_cast<std::size_t>(savedWallpaper_)));
      selectedRow_ = savedWallpaper_;
    }
  }
  menu_widgets::fitToVisible(customizeRoot_, 1);
  customizeRoot_->setVisible(true);
}

// The sample beside the "customback" box shows the back made from the player's picture once there is
// one, at the size the layout gave the empty frame.
void MenuController::showCustomBackSample() {
  auto* sample = named<eng::Sprite>(customizeRoot_, "custombackSample");
  eng::SpriteFrame* composed = Card::getComposedBack();
  // Stopping when the frame is already shown makes this cheap to call at each opening.
  if (!sample || !composed || sample->getSpriteFrame() == composed) return;
  // The shown size has to be measured before the frame is swapped, since that changes the content
  // size. A sample 100 wide at scale 0.5 shows 50, so a new frame 200 wide gets scale 0.25.
  const eng::Size before = sample->getContentSize();
  const float shownWidth = before.width * sample->getScaleX();
  const float shownHeight = before.height * sample->getScaleY();
  sample->setSpriteFrame(composed);
  const eng::Size after = sample->getContentSize();
  if (after.width > 0 && after.height > 0) {
    sample->setScaleX(shownWidth / after.width);
    sample->setScaleY(shownHeight / after.height);
  }
}

// Fills the list with one row per wallpaper, cloned from the panel the layout places in it.
// Without the list or that panel it does nothing.
void MenuController::populatePicker(eng::Node* node) {
  auto* list = named<eng::ui::ListView>(node, "ListView_1");
  if (!list) return;
  auto* templ = named<eng::ui::Widget>(list, "imagePanel");
  if (!templ) return;
  // Taking the panel out of the list below could drop its last reference while it is still needed
  // for cloning; the release after the loop pairs with this.
  templ->retain();
  eng::Vec2 picturePosition;
  if (eng::Node* picture = named<eng::Node>(templ, "game_0_1")) {
    picturePosition = picture->getPosition();
    // It only marks the place; each row gets its own picture.
    picture->removeFromParent();
  }
  list->removeItem(list->getIndex(templ));
  list->removeLastItem();
  list->removeAllItems();
  const int current = StatTracking::getStat(statWallpaper);
  selectedRow_ = current;
  for (int i = 0; i < kMaxWallpaperRows; ++i) {
    const char* name = TarrowSolitaire::GetWallpaper(i);
    if (!name) break;
    eng::ui::Widget* row = templ->clone();
    eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(std::string("wp_") + name);
    // The tag carries the wallpaper number, which can be had back by subtracting kRowTagBase.
    picture->setTag(kRowTagBase + i);
    resizeSprite(picture, MenuController::kPreviewSize);
    picture->setPosition(picturePosition);
    row->addChild(picture);
    row->setPosition(eng::Vec2(kRowWidth * static_cast<float>(i), kRowY));
    list->pushBackCustomItem(row);
    picture->setName("gamePreview");
    if (i == current) {
      // The row is already in the list when the highlight moves to it, and the highlight itself
      // must exist first.
      ensureHighlight();
      moveHighlightTo(row);
    }
  }
  templ->release();
  wireList(list);
}

// The face set waits for the okay button, whereas a card back is stored as soon as its box is
// tapped. Cancelling therefore restores the wallpaper but not the back.
void MenuController::customizeButton(int tag) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return;
  if (tag == kTagCustomizeCancel) {
    // A picker still waiting for the player's picture must not change the wallpaper after this.
    if (pickerPurpose_ == kPurposeWallpaper && ImagePicker::getInstance()->isOpen())
      ImagePicker::getInstance()->cancel();
    cancelAndExitMenu();
    // Undoes any wallpaper tried in the list.
    table->changeWallpaper(savedWallpaper_, false);
  } else if (tag == kTagCustomizeOkay) {
    int deck = kClassicDeck;
    // The first ticked box in this order decides: antique 0, large print 3, easy read 5.
    if (eng::ui::CheckBox* b = box(customizeRoot_, "antiqueCards"); b && b->isSelected()) {
      deck = 0;
    } else if (eng::ui::CheckBox* l = box(customizeRoot_, "largePrint"); l && l->isSelected()) {
      deck = 3;
    } else if (eng::ui::CheckBox* e = box(customizeRoot_, "easyRead"); e && e->isSelected()) {
      deck = 5;
    }
    // The view is rebuilt only if selectDeck returns true.
    if (table->selectDeck(deck)) table->remakeGameView();
    cancelAndExitMenu();
    table->updateCanPlay();
  }
}

// Makes the four face boxes behave like radio buttons. Nothing is stored here; customizeButton
// reads the ticks when the player confirms.
void MenuController::CheckBoxAction(eng::Ref* sender, eng::ui::CheckBox::EventType type) {
  auto* tapped = dynamic_cast<eng::ui::CheckBox*>(sender);
  if (!tapped || !customizeRoot_) return;
  if (type == eng::ui::CheckBox::EventType::SELECTED) {
    for (const FaceBox& face : kFaceBoxes) {
      if (eng::ui::CheckBox* b = box(customizeRoot_, face.name); b && b != tapped) b->setSelected(false);
    }
    return;
  }
  // Deselecting the chosen face set chooses another, so that one is always chosen.
  const char* instead = "antiqueCards";
  switch (tapped->getTag()) {
    case kTagAntique:
      instead = "classicCards";
      break;
    // Easy read ticks itself again, so unticking it has no effect. Unticking antique picks
    // classic, and unticking classic or large print picks antique.
    case kTagEasyRead:
      instead = "easyRead";
      break;
    default:
      break;
  }
  if (eng::ui::CheckBox* b = box(customizeRoot_, instead)) b->setSelected(true);
}

void MenuController::CardBackCheckBoxAction(eng::Ref* sender, eng::ui::CheckBox::EventType type) {
  auto* tapped = dynamic_cast<eng::ui::CheckBox*>(sender);
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!tapped || !customizeRoot_ || !table) return;
  if (type == eng::ui::CheckBox::EventType::SELECTED) {
    for (const auto& [name, tag] : kBackBoxes) {
      if (eng::ui::CheckBox* b = box(customizeRoot_, name); b && b != tapped) b->setSelected(false);
    }
  } else {
    // Unticking the chosen back is undone, and the code below still runs. Tapping a ticked
    // "customback" box thus opens the picker again, which lets the player change the picture.
    tapped->setSelected(true);
  }
  const int tag = tapped->getTag();
  // All three preferences are written on each tap, so exactly one of them ends up true.
  TarrowSolitaire::pref_setPreference(prefCustomBack, tag == kTagCustomBack);
  TarrowSolitaire::pref_setPreference(prefCleanBack, tag == kTagCleanBack);
  TarrowSolitaire::pref_setPreference(prefClassicBack, tag == kTagClassicBack);
  if (tag == kTagCustomBack) {
    // The new back is applied when a picture comes back.
    customCardBack();
  } else {
    table->setAllCardBacks();
  }
}

void MenuController::customWallpaper() {
  // Set before the picker opens, because its answer brings a texture and no word of what it was
  // for.
  pickerPurpose_ = kPurposeWallpaper;
  ImagePicker::getInstance()->pickImage(this);
}

void MenuController::customCardBack() {
  pickerPurpose_ = kPurposeCardBack;
  ImagePicker::getInstance()->pickImage(this);
}

void MenuController::didFinishPickingWithResult(eng::Texture2D* texture) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  // Copied and cleared before anything else, so that each way out leaves no purpose pending. An
  // answer that arrives with none pending changes neither the wallpaper nor the backs.
  const int purpose = pickerPurpose_;
  pickerPurpose_ = kPurposeNone;
  if (!table) return;
  // For a card back, a missing picture needs no undoing: the backs have not been touched since the
  // box was tapped.
  if (!texture) {
    // The wallpaper was taken down to open the picker; nothing chosen puts the stored one back.
    if (purpose == kPurposeWallpaper) table->restoreWallpaper();
    return;
  }
  eng::Sprite* picture = eng::Sprite::createWithTexture(texture);
  if (purpose == kPurposeCardBack) {
    table->setCustomCardback(picture);
  } else if (purpose == kPurposeWallpaper) {
    table->setCustomWallpaper(picture, true);
  }
}

// Loads the preview pictures. The node argument is not used, which is why showCustomize can pass
// null.
void MenuController::callback1(eng::Node*) {
  eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ippreview.plist", "ippreview.png");
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->updateCanPlay();
}
