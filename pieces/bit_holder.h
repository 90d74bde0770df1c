#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class Bit;

// Role tags: a holder's node tag tells the shared game code what it is.
namespace role {
inline constexpr int kStock = 1;
inline constexpr int kTableau = 2;
inline constexpr int kFoundation = 3;
inline constexpr int kCanfieldWaste = 4;
inline constexpr int kKlondikeWaste = 5;
inline constexpr int kReserve = 6;
inline constexpr int kFreeCell = 7;
inline constexpr int kSidePile = 8;
// Left out of the state string and the move search.
inline constexpr int kExcluded = 99999;
}  // namespace role

// A place that holds pieces: stocks, wastes, foundations, cells and fanned columns derive from it.
// Every holder enters the program-wide holder registry when built; its index there is its number.
class BitHolder : public eng::Sprite {
 public:
  static constexpr int kHighlightZ = 200;
  static constexpr float kHighlightFadeSeconds = 0.1f;
  static constexpr int kContentsOpacity = 128;

  ~BitHolder() override;

  // The drag-and-drop protocol, in slot order.
  virtual bool empty();
  virtual Bit* canDragBit(Bit* bit);
  virtual bool canDropBitAtPoint(Bit* bit, const eng::Vec2& point);
  virtual void cancelDragBit(Bit* bit);
  virtual void draggedBitTo(Bit* bit, BitHolder* to);
  virtual void willNotDropBit(Bit* bit);
  virtual bool dropBitAtPoint(Bit* bit, const eng::Vec2& point);
  virtual void setHighlighted(bool on);
  virtual eng::Vec2 getHolderHomePosition();

  // The holder registry.
  static BitHolder* getUndoBitFor(int n);
  static int getNumberBits();
  static void removeFromUndo(BitHolder* holder);
  static void resetForNewUndos();

  Bit* bit();
  void setBit(Bit* bit);
  void destroyBit();

  bool isHighlighted() const { return highlighted_; }
  int getHolderNumber() const { return holderNumber_; }
  int getUserValue() const { return userValue_; }
  void setUserValue(int value) { userValue_ = value; }

 protected:
  // Enters the registry and takes its number.
  BitHolder();
  // Forgets the held bit when it left this holder (and is not lifted); shared by bit() and setBit().
  void forgetStrayBit();
  // Re-parents a piece that lies in another node to this holder; returns where it was, in world space.
  eng::Vec2 adoptPiece(Bit* bit, bool cleanup);
  // Replaces the half-transparent empty-place image `old` by one from the named frame, card-sized at
  // `place`; returns the new one. It keeps the frame name as its node name, so it can be read back.
  eng::Sprite* replaceContents(eng::Sprite* old, const std::string& name, const eng::Vec2& place);

  Bit* heldBit_ = nullptr;
  bool highlighted_ = false;
  int holderNumber_ = -1;
  int userValue_ = 0;
  eng::Node* highlightSprite_ = nullptr;
};
