/*
 * Builds a widget tree from one JSON layout and checks it from both ends: what the loader made of
 * it, and how its widgets answer injected input. Tests load the tree into the fixture's scene,
 * find widgets by name, attach listeners that append to local vectors or counters, then push
 * touches through the director and compare the record. Touch points are scene coordinates that
 * follow from the positions and sizes in the JSON, so layout and tests must change together. The
 * scroll view test builds its own view, and the loader's failure cases need no tree at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

using eng::Vec2;
namespace ui = eng::ui;
using Phase = eng::EventTouch::EventCode;

namespace {

// The tap points in the tests depend on these numbers. The list starts at y 30 and is 20 high, so
// it ends at y 50, while its three rows of 12 with gaps of 2 need 40; it therefore has 20 points
// to scroll. The check box starts selected and "deep" starts hidden, and tests rely on both.
const char* kLayout = R"({
  "version": 1,
  "root": {
    "type": "Layout", "name": "root", "size": [64, 64],
    "children": [
      {"type": "Button", "name": "okButton", "tag": 7, "position": [16, 16], "size": [20, 10],
       "normal": "btn.png", "title": "OK"},
      {"type": "Sprite", "name": "icon", "file": "btn.png", "position": [50, 50], "zOrder": 3},
      {"type": "CheckBox", "name": "soundBox", "position": [48, 16], "size": [10, 10],
       "background": "btn.png", "cross": "btn.png", "selected": true},
      {"type": "ListView", "name": "clipView", "position": [0, 30], "size": [30, 20], "itemsMargin": 2,
       "children": [
         {"type": "Layout", "name": "row0", "size": [30, 12], "children": [
            {"type": "Text", "name": "label", "text": "zero"}]},
         {"type": "Layout", "name": "row1", "size": [30, 12]},
         {"type": "Layout", "name": "row2", "size": [30, 12]}]},
      {"type": "Node", "name": "group", "children": [
         {"type": "ImageView", "name": "deep", "image": "btn.png", "visible": false}]}
    ]
  }
})";

class Layouts : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Made before any load, because the button, the sprite, the check box and the image view in
    // the layout all name this image.
    solidTexture("btn.png", 10, 10, eng::Color4B(200, 200, 200, 255));
  }

  // Adding the root to the scene gives the tree an owner and puts it where injected touches can
  // find it. The returned pointer is for searching only; the caller has nothing to release.
  eng::Node* load() {
    eng::Node* root = eng::LayoutLoader::createNodeFromString(kLayout, "test layout");
    scene->addChild(root);
    return root;
  }

  // Both phases use touch id 0, which makes them one touch. There is no MOVED between them and no
  // frame step, so a scrolling widget sees a press and release without any drag.
  void tap(const Vec2& p) {
    director->injectTouch(Phase::BEGAN, 0, p);
    director->injectTouch(Phase::ENDED, 0, p);
  }
};

TEST_F(Layouts, BuildsTheTreeWithNamesTagsAndGeometry) {
  eng::Node* root = load();
  auto* ok = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(root, "okButton"));
  // ASSERT rather than EXPECT: a failed lookup or cast gives null, and the lines below dereference
  // it.
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getTag(), 7);
  EXPECT_EQ(ok->getPosition(), Vec2(16, 16));
  EXPECT_EQ(ok->getContentSize(), eng::Size(20, 10));
  EXPECT_EQ(ok->getTitleText(), "OK");
  EXPECT_EQ(ui::Helper::seekWidgetByTag(root, 7), ok);
  auto* box = dynamic_cast<ui::CheckBox*>(ui::Helper::seekWidgetByName(root, "soundBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isSelected());
  // Sprites are nodes, not widgets: found by the node search only.
  EXPECT_EQ(ui::Helper::seekWidgetByName(root, "icon"), nullptr);
  eng::Node* icon = ui::Helper::seekNodeByName(root, "icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getLocalZOrder(), 3);
  auto* deep = ui::Helper::seekWidgetByName(root, "deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_FALSE(deep->isVisible());
  auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, "clipView"));
  ASSERT_NE(list, nullptr);
  // Stops the test unless there are three rows, since the next checks index items 1 and 2.
  ASSERT_EQ(list->getItems().size(), 3u);
  EXPECT_EQ(list->getItem(1)->getName(), "row1");
  EXPECT_EQ(list->getIndex(list->getItem(2)), 2);
  // Three rows of 12 plus a margin of 2 in each of the two gaps makes 40; no margin is counted
  // before the first row or after the last.
  EXPECT_EQ(list->getInnerContainerSize().height, 12 * 3 + 2 * 2);
  auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(list, "label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "zero");
}

TEST_F(Layouts, AMissingOrMalformedLayoutGivesAnEmptyNodeAndOneMessage) {
  // Capture spans both loads, so err holds the messages of the two failures together and each is
  // recognised by its name.
  testing::internal::CaptureStderr();
  eng::Node* missing = eng::LayoutLoader::createNode("NoSuchScene.csb");
  // The JSON breaks off after a key. The second argument only labels the text, and that label is
  // what the error message must contain.
  eng::Node* broken = eng::LayoutLoader::createNodeFromString("{\"type\": ", "Broken.csb");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(missing, nullptr);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(missing->getChildrenCount(), 0u);
  EXPECT_EQ(broken->getChildrenCount(), 0u);
  EXPECT_NE(err.find("NoSuchScene.csb"), std::string::npos);
  EXPECT_NE(err.find("Broken.csb"), std::string::npos);
}

TEST_F(Layouts, ButtonsReportTouchPhasesAndClicks) {
  eng::Node* root = load();
  auto* ok = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(root, "okButton"));
  std::vector<ui::Widget::TouchEventType> events;
  int clicks = 0;
  ok->addTouchEventListener([&](eng::Ref* sender, ui::Widget::TouchEventType t) {
    EXPECT_EQ(sender, ok);
    events.push_back(t);
  });
  // The click listener is set beside the touch listener, not in place of it: the tap below must
  // reach both.
  ok->addClickEventListener([&](eng::Ref*) { ++clicks; });
  tap(Vec2(16, 16));
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], ui::Widget::TouchEventType::BEGAN);
  EXPECT_EQ(events[1], ui::Widget::TouchEventType::ENDED);
  // Released outside: cancelled, no click.
  events.clear();
  director->injectTouch(Phase::BEGAN, 0, Vec2(16, 16));
  director->injectTouch(Phase::MOVED, 0, Vec2(60, 60));
  director->injectTouch(Phase::ENDED, 0, Vec2(60, 60));
  // clicks is not reset between the parts as events is, so 1 is still the click from the first
  // tap.
  EXPECT_EQ(clicks, 1);
  // Guards the call to back(), which is undefined on an empty vector. Only the last event is
  // checked, so the number of MOVED reports in between is left open.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), ui::Widget::TouchEventType::CANCELED);
  // Disabled buttons and touches outside do nothing.
  ok->setEnabled(false);
  tap(Vec2(16, 16));
  tap(Vec2(2, 2));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Layouts, WidgetsSwallowTouchesBeforeTheTableListenerHearsThem) {
  eng::Node* root = load();
  int tableTouches = 0;
  auto* listener = eng::EventListenerTouchAllAtOnce::create();
  listener->onTouchesBegan = [&](const std::vector<eng::Touch*>& touches, eng::Event*) {
    // Adds the size of the batch instead of counting calls, because one all-at-once callback may
    // carry several touches.
    tableTouches += static_cast<int>(touches.size());
  };
  // The listener takes its priority from root, the ancestor of the widgets, so the button gets its
  // chance at the touch first and can keep it from the listener.
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, root);
  tap(Vec2(16, 16));  // on the button
  EXPECT_EQ(tableTouches, 0);
  tap(Vec2(40, 4));  // on nothing
  EXPECT_EQ(tableTouches, 1);
}

TEST_F(Layouts, CheckBoxesToggleAndReport) {
  eng::Node* root = load();
  auto* box = dynamic_cast<ui::CheckBox*>(ui::Helper::seekWidgetByName(root, "soundBox"));
  std::vector<ui::CheckBox::EventType> events;
  box->addEventListener([&](eng::Ref*, ui::CheckBox::EventType e) { events.push_back(e); });
  tap(Vec2(48, 16));
  tap(Vec2(48, 16));
  ASSERT_EQ(events.size(), 2u);
  // UNSELECTED comes first because the layout loads the box selected; the second tap brings it
  // back.
  EXPECT_EQ(events[0], ui::CheckBox::EventType::UNSELECTED);
  EXPECT_EQ(events[1], ui::CheckBox::EventType::SELECTED);
  EXPECT_TRUE(box->isSelected());
  box->setSelected(false);
  EXPECT_EQ(events.size(), 2u);  // setting it reports nothing
}

TEST_F(Layouts, ListViewsReportSelectionOnlyForTapsNotForDrags) {
  eng::Node* root = load();
  auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, "clipView"));
  std::vector<std::pair<ui::ListView::EventType, long>> events;
  // The index is read inside the callback, so each entry records the selection as it stood when
  // that event was sent.
  list->addEventListener(
      [&](eng::Ref*, ui::ListView::EventType e) { events.emplace_back(e, list->getCurSelectedIndex()); });
  // The list shows its top: row 0 spans y 38..50 of the layout.
  tap(Vec2(10, 45));
  ASSERT_EQ(events.size(), 2u);
  // The 0L matters: the recorded pairs hold a long, and a pair with a plain int would be another
  // type that does not compare with them.
  EXPECT_EQ(events[0], std::make_pair(ui::ListView::EventType::ON_SELECTED_ITEM_START, 0L));
  EXPECT_EQ(events[1], std::make_pair(ui::ListView::EventType::ON_SELECTED_ITEM_END, 0L));
  events.clear();
  // A drag upwards scrolls and selects nothing at its end.
  director->injectTouch(Phase::BEGAN, 0, Vec2(10, 35));
  // Fifteen moves of one point each, like a finger sliding. The press at y 35 lies on row 1, which
  // spans y 24..36 below row 0 and its gap, so the start of a selection is reported before the
  // touch turns out to be a drag.
  for (int y = 36; y <= 50; ++y) director->injectTouch(Phase::MOVED, 0, Vec2(10, static_cast<float>(y)));
  director->injectTouch(Phase::ENDED, 0, Vec2(10, 50));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, ui::ListView::EventType::ON_SELECTED_ITEM_START);
  // Dragging upwards pulls lower rows into view, so the percentage grows from 0 at the top. The
  // exact value is left open.
  EXPECT_GT(list->getScrolledPercentVertical(), 0);
}

TEST_F(Layouts, ScrollViewsJumpToPercentages) {
  auto* view = ui::ScrollView::create();
  view->setContentSize(eng::Size(40, 40));
  view->setInnerContainerSize(eng::Size(40, 240));
  scene->addChild(view);
  EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
  // The view is 40 high and its content 240, so showing the top puts the container's lower edge at
  // 40 - 240 = -200.
  EXPECT_EQ(view->getInnerContainerPosition().y, -200);  // the top is in view
  // Half of the 200 point range is scrolled away, which leaves the container at -100.
  view->jumpToPercentVertical(50);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -100);
  EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 50);
  // A percentage beyond the range is clamped to 100, the bottom of the content.
  view->jumpToPercentVertical(250);
  EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
  view->scrollToPercentVertical(0, 0.5f, true);
  // Forty frames of a sixtieth of a second are about 0.67 s, enough for the 0.5 s scroll to
  // finish.
  step(40);
  EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
  // The mouse wheel scrolls too.
  director->injectScroll(Vec2(20, 20), 0, -1);
  EXPECT_GT(view->getScrolledPercentVertical(), 0);
}

TEST_F(Layouts, CloneCopiesTheSubtreeWithNamesButNotListeners) {
  eng::Node* root = load();
  auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, "clipView"));
  // row0 is the row with a child, so cloning it also exercises the copying of descendants.
  ui::Widget* row = list->getItem(0);
  int clicks = 0;
  row->addClickEventListener([&](eng::Ref*) { ++clicks; });
  ui::Widget* copy = row->clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, row);
  EXPECT_EQ(copy->getName(), "row0");
  EXPECT_EQ(copy->getContentSize(), row->getContentSize());
  auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(copy, "label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "zero");
  // The copy must own a label of its own; sharing the original's would give one node two parents.
  EXPECT_NE(label, ui::Helper::seekWidgetByName(row, "label"));
  list->pushBackCustomItem(copy);
  EXPECT_EQ(list->getItems().size(), 4u);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
