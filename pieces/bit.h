#pragma once

#include <string>

#include "engine/engine.h"

class BitHolder;

// A movable piece on the table: a card, a dragged run of cards or a menu-bar button.
class Bit : public eng::Sprite {
 public:
  // Move actions carry this tag so that a new move replaces a running one.
  static constexpr int kMoveActionTag = 101010;
  // A lifted piece sits above everything on the table and grows a little.
  static constexpr int kLiftedZ = 9920;
  static constexpr float kLiftedScale = 1.2f;
  // While a card flies it is drawn above the others, and its holder above the other holders.
  static constexpr int kMovingZ = 9930;
  static constexpr int kMovingHolderZ = 9929;
  static constexpr float kPickUpSeconds = 0.1f;
  static constexpr float kMoveSeconds = 0.25f;
  static constexpr float kMoveEaseRate = 2.0f;

  static Bit* create();
  ~Bit() override;

  // The first ancestor that is a holder; null when a piece (such as a dragged run) comes first.
  BitHolder* getHolder() const;

  void setPickedUp(bool up);
  bool getPickedUp() const { return pickedUp_; }
  bool friendly() const { return true; }
  bool unfriendly() const { return false; }
  eng::Node* getOwner() const { return owner_; }
  void setOwner(eng::Node* owner) { owner_ = owner; }

  void moveTo(const eng::Vec2& point);
  void moveTo(const eng::Vec2& point, float duration);
  void fadeTo(int opacity);
  void setLocalZOrder(int z) override;
  void resizeTo(const eng::Size& size);
  // Frame from the sprite-frame cache, else the image file of that name; nothing when neither exists.
  void setContents(const std::string& name);

  // Frames during which the per-frame pass leaves this piece at its index z-order.
  int getRaiseDelay() const { return raiseDelay_; }
  void setRaiseDelay(int frames) { raiseDelay_ = frames; }

 protected:
  Bit() = default;
  // The scale a piece returns to when put down: the shared card scale for cards, 1 for others.
  eng::Vec2 normalScale() const;

 private:
  int savedZOrder_ = 0;
  float savedRotation_ = 0.0f;
  bool pickedUp_ = false;
  eng::Node* owner_ = nullptr;
  int raiseDelay_ = 0;
};

// Scale a node so that its content size displays as `size`; nothing for null.
void resizeSprite(eng::Node* node, const eng::Size& size);
// Give a sprite the cached frame of that name (no file fallback); nothing for null.
void setContentsOfSprite(eng::Sprite* sprite, const std::string& name);
