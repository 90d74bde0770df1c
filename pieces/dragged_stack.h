#pragma once

#include "pieces/bit.h"

// A temporary piece carrying a run of cards taken from a stack while the player drags it.
// Its cards are its own children.
class DraggedStack : public Bit {
 public:
  static constexpr int kDraggedZ = 100;
  static constexpr int kFirstCardZ = 101;

  static DraggedStack* initWithBits(const eng::RefVector<Bit>& list);

  // The carried cards in child order (a retained copy).
  virtual eng::RefVector<Bit> bits();
  // The first (lowest) card, or null for an empty run.
  Bit* firstBit();

 protected:
  DraggedStack() = default;
};

// The move search's probe: carries a run without becoming the cards' parent, so nothing moves on screen.
class DraggedStackTest : public DraggedStack {
 public:
  static DraggedStackTest* create();
  ~DraggedStackTest() override;

  eng::RefVector<Bit> bits() override;
  void setBits(const eng::RefVector<Bit>& list) { carried_ = list; }
  void clearBits() { carried_.clear(); }

 protected:
  DraggedStackTest() = default;

  eng::RefVector<Bit> carried_;
};
