#pragma once

#include <string>

#include "pieces/bit_holder.h"

class Card;

// A pile of which only the top card is displayed: stocks, foundations, cells, single-card wastes.
class Deck : public BitHolder {
 public:
  static constexpr int kDeckTag = 100050;
  static constexpr int kBadgeZ = 101;
  static constexpr float kBadgeSide = 0.25f;
  static constexpr float kBadgeOffsetX = 0.3f;
  static constexpr float kBadgeOffsetY = 0.33f;
  static constexpr float kSettleMoveSeconds = 0.12f;
  static constexpr float kSettleScaleSeconds = 0.1f;
  static constexpr const char* kMaskFrame = "ip_deck_mask.png";

  static Deck* create();
  // `count` copies of first..last in ascending order, as new playing cards.
  static Deck* initWithRangeOfCards(int first, int last, int count);
  static Deck* initWithPlayingCards(int count);
  ~Deck() override;

  // The badge frame name for a count: "b%02d.png" up to 99, "b99p.png" above.
  static std::string badgeFrameName(int count);

  int getCardCount() const { return static_cast<int>(cards_.size()); }
  Card* topCard() const;
  const eng::RefVector<Card>& cards() const { return cards_; }

  void addCard(Card* card);
  void addCardAtBottom(Card* card);
  void addCards(const eng::RefVector<Card>& list);
  void addCardsNoPeeking(const eng::RefVector<Card>& list);
  // Takes the top card off the list; its node parent is left to the caller.
  Card* removeTopCard();
  eng::RefVector<Card> removeAllCards();
  bool addBit(Bit* bit);

  void flip();
  void faceup();
  void shuffle();

  virtual void showTopCard();
  void removeObsoleteCard(eng::Node* node, Card* card);
  void animateToDeck(Card* card, const eng::Vec2& fromWorld, const eng::Vec2& to);
  void animateToDeck(Card* card, const eng::Vec2& fromWorld);
  void showCount(bool on);
  void setCountScale(float s);
  void setContents(const std::string& name);
  eng::Sprite* getCountBadge() const { return countBadge_; }
  eng::Sprite* getContentsSprite() const { return contents_; }
  Card* shownCard() const;

  bool empty() override;
  Bit* canDragBit(Bit* bit) override;
  bool canDropBitAtPoint(Bit* bit, const eng::Vec2& point) override;
  void cancelDragBit(Bit* bit) override;
  void draggedBitTo(Bit* bit, BitHolder* to) override;
  bool dropBitAtPoint(Bit* bit, const eng::Vec2& point) override;
  void setVisible(bool visible) override;

 protected:
  Deck() = default;
  bool initDeck();
  // Moves a card into this deck's node at `to`: re-parented with an animation when it lies elsewhere.
  void bringCardTo(Card* card, const eng::Vec2& to);
  void updateBadge();
  bool isObsolete(Card* card) const;

  eng::RefVector<Card> cards_;
  eng::Sprite* countBadge_ = nullptr;
  eng::Sprite* contents_ = nullptr;
  eng::Sprite* mask_ = nullptr;
};
