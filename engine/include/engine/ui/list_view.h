// A scroll view that lays its items out in a column (vertical) or a row (horizontal), with a margin
// between them. Touching an item reports ON_SELECTED_ITEM_START with getCurSelectedIndex() set to
// it; releasing it without scrolling reports ON_SELECTED_ITEM_END (a touch that turned into a scroll
// ends without it).
#pragma once

#include <functional>

#include "engine/ui/scroll_view.h"

namespace eng {
namespace ui {

class ListView : public ScrollView {
 public:
  enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
  enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
  using EventCallback = std::function<void(Ref*, EventType)>;

  static ListView* create();
  ~ListView() override;
  bool init() override;

  void setItemModel(Widget* model);
  void pushBackDefaultItem();
  void pushBackCustomItem(Widget* item);
  void insertCustomItem(Widget* item, long index);
  void removeItem(long index);
  void removeLastItem();
  void removeAllItems();
  Widget* getItem(long index) const;
  RefVector<Widget>& getItems() { return items_; }
  // -1 when `item` is not an item of this list.
  long getIndex(Widget* item) const;
  void setGravity(Gravity gravity);
  void setItemsMargin(float margin);
  float getItemsMargin() const { return margin_; }
  long getCurSelectedIndex() const { return curSelectedIndex_; }
  void setCurSelectedIndex(long index) { curSelectedIndex_ = index; }
  // Scrolls so that `item` (by index) sits at `itemAnchor` of itself aligned with `viewAnchor` of
  // the view (anchors as in ANCHOR_MIDDLE...).
  void jumpToItem(long index, const Vec2& viewAnchor, const Vec2& itemAnchor);
  void scrollToItem(long index, const Vec2& viewAnchor, const Vec2& itemAnchor, float seconds = 1.0f);

  using ScrollView::addEventListener;
  void addEventListener(const EventCallback& callback) { listCallback_ = callback; }

  // Lays the items out now and sizes the inner container (done lazily before drawing).
  void doLayout() override;
  void forceDoLayout() { layoutDirty_ = true, doLayout(); }

  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) override;

 protected:
  ListView() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void cloneChildrenInto(Widget* copy) const override;
  void onContentSizeChanged() override;

 private:
  Vec2 innerPositionFor(long index, const Vec2& viewAnchor, const Vec2& itemAnchor);
  RefVector<Widget> items_;
  Widget* model_ = nullptr;
  Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
  float margin_ = 0;
  long curSelectedIndex_ = -1;
  bool selectionPending_ = false;
  EventCallback listCallback_;
};

}  // namespace ui
}  // namespace eng
