#pragma once

#include <string>

#include "pieces/bit_holder.h"

class Card;

// A holder that fans all of its cards from a start point by a fixed spacing: tableau columns, fanned
// reserves, rows. Face-down cards take half a step. A fan that runs past its frame (downwards or
// sideways) is squeezed to fit once the cards have come to rest, and expanded again when it fits.
class Stack : public BitHolder {
 public:
  static constexpr int kNoWrap = 2147483647;
  static constexpr float kPortraitStretch = 1.5f;
  static constexpr float kSettleMoveSeconds = 0.12f;
  static constexpr float kSettleScaleSeconds = 0.1f;
  static constexpr int kFlyingStackZ = 99;
  static constexpr float kShrinkRetryDelay = 0.125f;
  static constexpr float kShrinkDelay = 0.3f;
  static constexpr float kShrinkBusyRetryDelay = 0.1f;

  static Stack* initWithStartPosAndSpacingAndWrapIntervalAndWrapSpacing(const eng::Vec2& startPos,
                                                                        const eng::Size& spacing,
                                                                        int wrapInterval,
                                                                        const eng::Size& wrapSpacing);
  static Stack* initWithStartPosAndSpacing(const eng::Vec2& startPos, const eng::Size& spacing);
  ~Stack() override;

  void setFrame(const eng::Rect& rect);
  const eng::Rect& getFrame() const { return frame_; }
  // Extends the rectangle downwards to the running game's lowest card row.
  static void longFrame(eng::Rect& rect);
  void setContents(const std::string& name);

  eng::RefVector<Bit> bits() const;
  const eng::RefVector<Bit>& cards() const { return cards_; }
  int getCardCount() const { return static_cast<int>(cards_.size()); }
  int indexOfBit(Bit* bit) const;
  // The last card, or null.
  Bit* topBit() const;

  eng::Vec2 positionForIndex(int i, float scale, float* outBottom = nullptr) const;
  void shrinkStack();
  void queueShrinkMission();
  void shrinkMission();
  void setZAndQueue();

  void addBit(Bit* bit);
  void animateToStack(Bit* bit, const eng::Vec2& fromWorld, const eng::Vec2& to);
  void removeBitFromStack(Bit* bit);
  void removeBit(Bit* bit);
  eng::RefVector<Bit> removeAllBits();

  bool empty() override;
  Bit* canDragBit(Bit* bit) override;
  void cancelDragBit(Bit* bit) override;
  void draggedBitTo(Bit* bit, BitHolder* to) override;
  bool dropBitAtPoint(Bit* bit, const eng::Vec2& point) override;
  eng::Vec2 getHolderHomePosition() override;
  // A stack lights up the card a dropped piece goes on (its first place when empty), not its frame.
  void setHighlighted(bool on) override;
  void update(float dt) override {}
  // A fan laid out before its stack reached the table is fitted again to the screen it lands on.
  void onEnter() override;

  const eng::Vec2& getStartPosition() const { return startPos_; }
  const eng::Size& getSpacing() const { return spacing_; }
  int getWrapInterval() const { return wrapInterval_; }
  const eng::Size& getWrapSpacing() const { return wrapSpacing_; }
  bool getDragsRuns() const { return dragsRuns_; }
  void setDragsRuns(bool on) { dragsRuns_ = on; }
  bool getMirrored() const { return mirrored_; }
  void setMirrored(bool on) { mirrored_ = on; }
  bool getHalfSpacing() const { return halfSpacing_; }
  void setHalfSpacing(bool on) { halfSpacing_ = on; }
  bool isShrinkScheduled() const { return shrinkScheduled_; }
  bool isShrinkQueued() const { return shrinkQueued_; }
  bool isPortraitStretched() const { return portraitStretched_; }
  float getShrinkFactor() const { return shrinkFactor_; }
  eng::Sprite* getContentsSprite() const { return contents_; }

 protected:
  Stack() = default;
  bool initStack(const eng::Vec2& startPos, const eng::Size& spacing, int wrapInterval,
                 const eng::Size& wrapSpacing);
  // Height the first card is displayed with (0 for an empty stack).
  float firstCardHeight() const;
  // The summed steps of the cards below card i at that factor, before rounding.
  eng::Vec2 fanOffset(int i, float scale) const;
  // The part of the frame, in the stack's own space, that is on screen and clear of the menu bar.
  eng::Rect usableArea() const;
  // The largest factor, at most 1, at which the last card lies inside the usable area, across and down.
  float fittingFactor() const;
  void moveCardsToFactor(float factor);
  void setIndexZOrders();

  eng::Vec2 startPos_;
  eng::Size spacing_;
  eng::Size wrapSpacing_;
  int wrapInterval_ = kNoWrap;
  eng::Rect frame_;
  eng::Sprite* contents_ = nullptr;
  eng::Sprite* mask_ = nullptr;
  eng::RefVector<Bit> cards_;
  bool dragsRuns_ = false;
  bool mirrored_ = false;
  bool halfSpacing_ = false;
  bool shrinkScheduled_ = false;
  bool shrinkQueued_ = false;
  bool portraitStretched_ = false;
  float shrinkFactor_ = 1.0f;
  // Set while a fit places the cards without the glide.
  bool placingAtOnce_ = false;
};
