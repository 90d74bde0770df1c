/*
 * Arranges widgets as a scrolling list, in a column unless the direction is horizontal. Each item
 * is held twice: in items_, which gives the order, and as a child of inner_, which draws and
 * scrolls it, so insertion and removal must update both. Those changes request a layout, and
 * doLayout() then sizes the inner container and places the items. Touches pass through ScrollView
 * first, so that a press that turns into a drag no longer counts as choosing an item.
 */
#include "engine/ui/list_view.h"

#include <algorithm>

#include "engine/event.h"
#include "internal.h"
#include "ui_internal.h"

namespace eng::ui {

ListView* ListView::create() {
  return finishCreate(new ListView());
}

// Balances the reference taken in setItemModel().
ListView::~ListView() {
  if (model_) model_->release();
}

bool ListView::init() {
  if (!ScrollView::init()) return false;
  return true;
}

void ListView::setItemModel(Widget* model) {
  // Retaining the new model before releasing the old one keeps it alive when both are the same
  // object. Null simply clears the model.
  if (model) model->retain();
  if (model_) model_->release();
  model_ = model;
}

void ListView::pushBackDefaultItem() {
  if (model_) pushBackCustomItem(model_->clone());
}

void ListView::pushBackCustomItem(Widget* item) {
  insertCustomItem(item, static_cast<long>(items_.size()));
}

// Null and items already in the list are ignored. The index is clamped: in a list of three, 10
// appends and -2 inserts at the front.
void ListView::insertCustomItem(Widget* item, long index) {
  if (!item || items_.contains(item)) return;
  index = std::clamp(index, 0L, static_cast<long>(items_.size()));
  items_.insert(static_cast<std::size_t>(index), item);
  inner_->addChild(item);
  forceDoLayout();
}

void ListView::removeItem(long index) {
  Widget* item = getItem(index);
  if (!item) return;
  // The list and the container each drop the item below. This reference keeps it valid until both
  // are done.
  item->retain();
  items_.erase(static_cast<std::size_t>(index));
  inner_->removeChild(item, true);
  item->release();
  // Only an index now past the end is reset: with three items and index 2 selected, removing one
  // leaves two, so the selection becomes -1.
  if (curSelectedIndex_ >= static_cast<long>(items_.size())) curSelectedIndex_ = -1;
  forceDoLayout();
}

void ListView::removeLastItem() {
  // For an empty list this passes -1, which removeItem() ignores.
  removeItem(static_cast<long>(items_.size()) - 1);
}

void ListView::removeAllItems() {
  // Only the items leave the container; other children added to it stay.
  for (Widget* item : items_) inner_->removeChild(item, true);
  items_.clear();
  curSelectedIndex_ = -1;
  forceDoLayout();
}

Widget* ListView::getItem(long index) const {
  if (index < 0 || index >= static_cast<long>(items_.size())) return nullptr;
  return items_.at(static_cast<std::size_t>(index));
}

long ListView::getIndex(Widget* item) const {
  return item ? items_.index(item) : -1;
}

void ListView::setGravity(Gravity gravity) {
  gravity_ = gravity;
  forceDoLayout();
}

void ListView::setItemsMargin(float margin) {
  margin_ = margin;
  forceDoLayout();
}

void ListView::onContentSizeChanged() {
  ScrollView::onContentSizeChanged();
  // The inner container does not exist yet while the base init() is running.
  if (inner_) forceDoLayout();
}

// Works in two passes: the first adds up the length, the second places the items. Three items 50
// high with margin 10 need 150 + 20 = 170.
void ListView::doLayout() {
  if (!layoutDirty_) return;
  layoutDirty_ = false;
  const bool vertical = direction_ != Direction::HORIZONTAL;
  float total = 0;
  for (Widget* item : items_) {
    const Size s(item->getContentSize().width * item->getScaleX(),
                 item->getContentSize().height * item->getScaleY());
    total += vertical ? s.height : s.width;
  }
  if (items_.size() > 1) total += margin_ * static_cast<float>(items_.size() - 1);
  const Size innerSize = vertical ? Size(contentSize_.width, total) : Size(total, contentSize_.height);
  setInnerContainerSize(innerSize);
  // Read back because the container is never smaller than the view. With 170 of content in a view
  // 300 high it is 300, so the first item still starts at the top.
  const Size in = inner_->getContentSize();
  float cursor = vertical ? in.height : 0;
  for (Widget* item : items_) {
    const Size s(item->getContentSize().width * item->getScaleX(),
                 item->getContentSize().height * item->getScaleY());
    const Vec2 a = item->getAnchorPoint();
    if (vertical) {
      // Gravity moves items across the list. For an item 80 wide with anchor 0.5 in a width of
      // 200, left gives x 40, right 160 and the centred case 100.
      float x = s.width * a.x;  // LEFT
      if (gravity_ == Gravity::RIGHT) x = in.width - s.width + s.width * a.x;
      if (gravity_ == Gravity::CENTER_HORIZONTAL || gravity_ == Gravity::CENTER_VERTICAL ||
          gravity_ == Gravity::TOP || gravity_ == Gravity::BOTTOM)
        x = (in.width - s.width) / 2 + s.width * a.x;
      item->setPosition(x, cursor - s.height + s.height * a.y);
      cursor -= s.height + margin_;
    } else {
      float y = (in.height - s.height) / 2 + s.height * a.y;  // centred
      if (gravity_ == Gravity::TOP) y = in.height - s.height + s.height * a.y;
      if (gravity_ == Gravity::BOTTOM) y = s.height * a.y;
      item->setPosition(cursor + s.width * a.x, y);
      cursor += s.width + margin_;
    }
  }
}

// Gives the container position at which the chosen point of the item meets the chosen point of the
// view. Layout runs first so that the box is current. With both anchors at 0.5, a view 100 high
// and an item from 40 to 90, y is 50 - 65 = -15. A bad index gives the present position, so
// nothing moves; the callers' scroll methods do the clamping.
Vec2 ListView::innerPositionFor(long index, const Vec2& viewAnchor, const Vec2& itemAnchor) {
  doLayout();
  Widget* item = getItem(index);
  if (!item) return inner_->getPosition();
  const Rect box = item->getBoundingBox();  // in the inner container
  const Vec2 itemPoint(box.getMinX() + box.size.width * itemAnchor.x,
                       box.getMinY() + box.size.height * itemAnchor.y);
  const Vec2 viewPoint(contentSize_.width * viewAnchor.x, contentSize_.height * viewAnchor.y);
  return viewPoint - itemPoint;
}

void ListView::jumpToItem(long index, const Vec2& viewAnchor, const Vec2& itemAnchor) {
  stopAutoScroll();
  moveInnerTo(innerPositionFor(index, viewAnchor, itemAnchor));
}

void ListView::scrollToItem(long index, const Vec2& viewAnchor, const Vec2& itemAnchor, float seconds) {
  startAutoScroll(innerPositionFor(index, viewAnchor, itemAnchor), seconds, true);
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  ScrollView::interceptTouchEvent(event, sender, touch);
  switch (event) {
    case TouchEventType::BEGAN: {
      // The item under the finger, whichever widget took the touch.
      const Vec2 p = inner_->convertToNodeSpace(touch->getLocation());
      long found = -1;
      for (std::size_t i = 0; i < items_.size(); ++i) {
        // The loop does not stop at a hit, so where items overlap the later one wins.
        if (items_[i]->isVisible() && items_[i]->getBoundingBox().containsPoint(p))
          found = static_cast<long>(i);
      }
      selectionPending_ = found >= 0;
      if (found >= 0) {
        curSelectedIndex_ = found;
        if (listCallback_) listCallback_(this, EventType::ON_SELECTED_ITEM_START);
      }
      break;
    }
    case TouchEventType::MOVED:
      // The base call above has already updated scrolling_ for this move. It is also reset there
      // on ENDED, which is why the decision is kept in selectionPending_.
      if (scrolling_) selectionPending_ = false;
      break;
    case TouchEventType::ENDED:
      if (selectionPending_) {
        selectionPending_ = false;
        if (listCallback_) listCallback_(this, EventType::ON_SELECTED_ITEM_END);
      }
      break;
    case TouchEventType::CANCELED:
      selectionPending_ = false;
      break;
  }
}

void ListView::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) {
  // Places the items before the base class draws them and reads the inner size for its scroll bar.
  doLayout();
  ScrollView::visit(renderer, parentTransform, parentTransformDirty);
}

Widget* ListView::createCloneInstance() const {
  return ListView::create();
}

void ListView::copySpecialProperties(Widget* widget) const {
  ScrollView::copySpecialProperties(widget);
  auto* l = dynamic_cast<ListView*>(widget);
  if (!l) return;
  // The copy shares the same model object and takes its own reference to it.
  l->setItemModel(model_);
  l->setGravity(gravity_);
  l->setItemsMargin(margin_);
}

void ListView::cloneChildrenInto(Widget* copy) const {
  auto* l = dynamic_cast<ListView*>(copy);
  for (Node* child : inner_->getChildren()) {
    auto* item = dynamic_cast<Widget*>(child);
    // Items go through pushBackCustomItem() so that the copy also enters them in its items_. Other
    // children are cloned as plain content with their order.
    if (l && item && items_.contains(item)) {
      l->pushBackCustomItem(item->clone());
    } else if (Node* c = cloneNodeTree(child)) {
      copy->addChild(c, child->getLocalZOrder());
    }
  }
}

}  // namespace eng::ui
