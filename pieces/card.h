#pragma once

#include <string>

#include "pieces/bit.h"

// A piece with a back and a front that knows its serial number and which way up it lies.
// All cards share one size, one display scale and one back.
class Card : public Bit {
 public:
  // Cards are created with this tag; holders take other tags.
  static constexpr int kCardTag = 100049;
  static constexpr float kTurnHalfSeconds = 0.1f;
  static constexpr float kTurnSkewDegrees = 12.0f;
  // Frames a turning card stays at its index z-order.
  static constexpr int kTurnRaiseDelay = 15;
  static constexpr float kSmallCardFactor = 0.75f;
  static constexpr const char* kStandardBack = "card5a.png";
  static constexpr const char* kCleanBack = "newcardback.png";
  static constexpr const char* kBackFrameImage = "card6a.png";

  // Creates a face-down card showing the back, registered as touchable and sized to the card size.
  static Card* initWithSerialNumber(int serial);

  // Face image; a plain card has none.
  virtual void createFront() {}

  int getSerialNumber() const { return serial_; }
  bool isFaceUp() const { return faceUp_; }
  void setFaceUp(bool up);
  void swapFaces();
  // Ends a turn cut short when the card's actions were stopped (it changed holders mid-turn): the card
  // shows the side its flag names, upright.
  void settleFace();
  void resetCard();
  // Animated turn over; the flag changes at once.
  void setFaceUpPretty(bool up);

  // Shared size and scale.
  static void setCardSize(const eng::Size& size);
  static eng::Size cardSize();
  static eng::Vec2 cardCenter();
  static void setCardScale(float x, float y);
  static float getCardScaleX();
  static float getCardScaleY();

  // The back frame in use: the composed picture back, the clean back or the standard back.
  static eng::SpriteFrame* cardBack();
  // Keeps the player's picture and composes a back from it when that preference is on.
  static void setCustomBack(eng::SpriteFrame* picture);
  static eng::SpriteFrame* getCustomBackPicture();
  static eng::SpriteFrame* getComposedBack();

 protected:
  Card() = default;
  // The common creation steps of every card class.
  bool initCard(int serial);

  int serial_ = 0;
  bool faceUp_ = false;
};
