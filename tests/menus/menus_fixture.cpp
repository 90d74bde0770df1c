/*
 * Drives the menus the way a player does: helpers find a widget or row in whatever is visible,
 * work out its centre and tap there, so layout and touch handling are exercised too. Menu, list
 * and dialog are looked up again on every call, since taps replace them. The table has to be
 * launched before the helpers are used.
 */
#include "menus_fixture.h"

#include <chrono>
#include <thread>

#include "menus/menu_probe.h"
#include "platform/image_picker.h"
#include "stats/stat_tracking.h"

void MenusFixture::SetUp() {
  TableFixture::SetUp();
  ImagePicker::getInstance()->setChooser(ImagePicker::Chooser::kNone);
}

void MenusFixture::TearDown() {
  TableFixture::TearDown();
}

MenuController* MenusFixture::menus() const {
  return table() ? table()->getMenuController() : nullptr;
}

void MenusFixture::tapWidget(const std::string& name) {
  eng::Node* root = menus()->visibleRoot();
  ASSERT_NE(root, nullptr) << "no menu or dialog is shown";
  // The search covers what is visible at this moment, so one name, such as "cancelButton", can
  // mean a different button once a dialog has opened. A failed ASSERT leaves this helper, not the
  // calling test.
  eng::ui::Widget* widget = menu_probe::touchableWidget(root, name, menus()->selectedRowNode());
  ASSERT_NE(widget, nullptr) << "no widget '" << name << "' can be touched";
  tapAt(menu_probe::centreOf(widget));
}

void MenusFixture::selectRow(int row) {
  eng::ui::ListView* list = menus()->visibleList();
  ASSERT_NE(list, nullptr) << "no list is shown";
  ASSERT_TRUE(menu_probe::bringRowIntoView(list, row)) << "no row " << row;
  // The scroll needs a frame to take effect; without it the tap could aim at the row's old
  // position.
  step(1);
  tapAt(menu_probe::centreOf(list->getItem(row)));
}

void MenusFixture::openMenu() {
  menus()->showMenu();
  step(1);
}

std::string MenusFixture::textOf(eng::Node* root, const std::string& name) {
  auto* label = dynamic_cast<eng::ui::TextBMFont*>(eng::ui::Helper::seekNodeByName(root, name));
  // A missing label gives a text that names it, so the caller's comparison fails readably instead
  // of crashing.
  return label ? label->getString() : "<no label " + name + ">";
}

bool MenusFixture::boxSelected(const std::string& name) const {
  auto* box = dynamic_cast<eng::ui::CheckBox*>(eng::ui::Helper::seekNodeByName(menus()->visibleRoot(), name));
  // A missing box fails the test here and then reads as not selected.
  EXPECT_NE(box, nullptr) << name;
  return box && box->isSelected();
}

std::string MenusFixture::writePicture(const std::string& name, int w, int h, const eng::Color4B& colour) {
  eng::Image image;
  EXPECT_TRUE(image.initWithSize(w, h, colour));
  const std::string path = dataDir_ + "/" + name;
  EXPECT_TRUE(image.saveToFile(path));
  return path;
}

void MenusFixture::waitForPicture() {
  // The file is written on a worker thread; its completion comes back in a later frame.
  for (int i = 0; i < 2000 && (ImagePicker::getInstance()->isOpen() || TarrowSolitaire::pictureSavePending());
       ++i) {
    step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more frame for work that the last completion may have queued. The loop gives up after 2000
  // rounds, and the asserts below then fail instead of the test hanging.
  step(1);
  ASSERT_FALSE(ImagePicker::getInstance()->isOpen());
  ASSERT_FALSE(TarrowSolitaire::pictureSavePending());
}
