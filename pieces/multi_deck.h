#pragma once

#include "pieces/deck.h"

// A deck that also fans the two cards under its top card to the side (the waste of a three-card game).
// Bursts of changes are coalesced into one delayed redisplay.
class MultiDeck : public Deck {
 public:
  static constexpr float kRedisplayDelay = 0.1f;
  static constexpr float kObsoleteDelay = 0.5f;
  static constexpr int kFanSteps = 6;
  static constexpr int kTopZ = 3;

  static MultiDeck* create();

  void setShowMultiple(bool on) { showMultiple_ = on; }
  bool getShowMultiple() const { return showMultiple_; }
  bool isPending() const { return pending_; }

  void showTopCard() override;
  // The delayed redisplay.
  void pending(eng::Node* node);
  void showCard(Card* card);

 protected:
  MultiDeck() = default;

  bool showMultiple_ = false;
  bool pending_ = false;
};
