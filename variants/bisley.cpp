/*
 * Builds the table for a one-pack patience with eight foundations above thirteen columns, and
 * decides which moves it allows. A foundation's user value tells its kind: -1 marks one built up
 * from the ace, while 0 to 3 gives the suit of one built down from the king. Drops and taps share
 * the same foundation tests, so the two ways of moving a card follow one set of rules there.
 */
#include "variants/bisley.h"

#include <cmath>
#include <cstdlib>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/off_table_deck.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
// A seven fits on a six or an eight of its suit. With no top card the answer is false, so an empty
// column accepts nothing.
bool isOneApartInSuit(const PlayingCard* card, const PlayingCard* top) {
  return card && top && card->suit() == top->suit() && std::abs(card->rank() - top->rank()) == 1;
}
}  // namespace

Bisley::Bisley() {
  setNumberOfPlayers(1);
}

void Bisley::setUpBoard() {
  const auto [W, H] = gameLayer_->getContentSize();
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float a = f.pitch, cw = f.width, ch = f.height, d = f.gap;
  f.applyCardSize();

  OffTableDeck deck(1);

  for (int i = 0; i < kSuits; ++i) {
    Deck* foundation = Deck::create();
    foundation->setPosition(eng::Vec2(std::floor(d / 2) + cw + i * a, std::floor(H - 1.5f * ch - 2 * d)));
    foundation->setTag(role::kFoundation);
    foundation->setUserValue(kAceFoundationValue);
    foundation->setContents("felt_a.png");
    foundation->showCount(false);
    gameLayer_->addChild(foundation);
    aceFoundations_[i] = foundation;
  }
  for (int i = 0; i < kSuits; ++i) {
    Deck* foundation = Deck::create();
    foundation->setPosition(eng::Vec2(std::floor(d / 2) + cw + i * a, std::floor(H - ch / 2 - d)));
    foundation->setTag(role::kFoundation);
    // The index doubles as the suit, so ace pile i and king pile i serve the same suit, which
    // checkForWinner relies on.
    foundation->setUserValue(i);
    foundation->setContents("felt_k.png");
    foundation->showCount(false);
    gameLayer_->addChild(foundation);
    kingFoundations_[i] = foundation;
  }

  // Each ace goes to the foundation of its suit; every other card goes back under the pack, so the
  // 48 others keep their shuffled order.
  for (int n = 0; n < serial::kCardsPerPack; ++n) {
    // The pass must cover the whole pack: stopping short could leave an ace behind to be dealt
    // into a column. The foundations have to exist by now, as the suit indexes them.
    auto* card = static_cast<PlayingCard*>(deck->removeTopCard());
    if (card->rank() == serial::kAce) {
      aceFoundations_[card->suit()]->addCard(card);
      card->setFaceUp(true);
    } else {
      deck->addCardAtBottom(card);
    }
  }

  redealsLeft_ = redeals();

  eng::Rect frame(std::floor(d / 2) + cw / 2, d, cw, H - 2 * ch - 4 * d);
  const eng::Size spacing(0, std::floor((frame.size.height - ch) / kSpacingSteps));
  for (int j = 0; j < kColumns; ++j) {
    Stack* column = Stack::initWithStartPosAndSpacing(eng::Vec2(cw / 2, ch / 2), spacing);
    column->setFrame(frame);
    column->setDragsRuns(false);
    frame.origin.x += a;
    column->setTag(role::kTableau);
    gameLayer_->addChild(column);
    columns_[j] = column;
    // Four columns of three and nine of four take 12 + 36 = 48 cards, exactly what remains without
    // the aces.
    const int count = j < kShortColumns ? kShortColumnCards : kLongColumnCards;
    for (int k = 0; k < count; ++k) {
      Card* card = deck->removeTopCard();
      column->addBit(card);
      card->setFaceUp(true);
    }
  }
}

bool Bisley::isColumn(BitHolder* holder) const {
  for (Stack* column : columns_) {
    if (column == holder) return true;
  }
  return false;
}

bool Bisley::aceFoundationTakes(Deck* foundation, PlayingCard* card) const {
  return rules::fitsFoundationUpInSuit(card, CardGame::getCard(foundation));
}

// The suit is checked first, so an empty pile takes only its own king; the queen, jack and so on
// follow.
bool Bisley::kingFoundationTakes(Deck* foundation, PlayingCard* card) const {
  if (!card || card->suit() != foundation->getUserValue()) return false;
  PlayingCard* top = CardGame::getCard(foundation);
  return top ? rules::buildsDownInSuit(card, top) : rules::isKing(card);
}

bool Bisley::canBitMoveFrom(Bit* bit, BitHolder*) {
  if (busy_) return false;
  if (auto* run = dynamic_cast<DraggedStack*>(bit)) {
    auto* first = dynamic_cast<Card*>(run->firstBit());
    return first && first->isFaceUp();
  }
  return true;
}

bool Bisley::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || !to) return false;
  PlayingCard* card = movingCard(bit);
  const bool single = !isRun(bit);
  if (auto* foundation = dynamic_cast<Deck*>(to)) {
    if (!single) return false;
    if (foundation->getUserValue() == kAceFoundationValue) return aceFoundationTakes(foundation, card);
    return kingFoundationTakes(foundation, card);
  }
  if (isColumn(to)) return isOneApartInSuit(card, CardGame::getCard(to));
  return false;
}

bool Bisley::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (!card || !card->isFaceUp()) return false;
  BitHolder* holder = card->getHolder();
  BitHolder* target = nullptr;
  // The ace pile is asked before the king pile of the same suit. With a six on one and an eight on
  // the other, the seven goes to the ace pile. Columns are tried only when no foundation takes the
  // card.
  for (int i = 0; i < kSuits && !target; ++i) {
    if (aceFoundationTakes(aceFoundations_[i], card)) {
      target = aceFoundations_[i];
    } else if (kingFoundationTakes(kingFoundations_[i], card)) {
      target = kingFoundations_[i];
    }
  }
  for (int j = 0; j < kColumns && !target; ++j) {
    if (!columns_[j]->empty() && canBitMoveFromTo(card, holder, columns_[j])) target = columns_[j];
  }
  if (!target) return false;
  return playAndRecord(this, card, holder, target);
}

// Matching the holder with isColumn first is what makes the cast to Stack valid. A column that has
// just been emptied has no top card, so nothing is turned.
void Bisley::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (isColumn(from)) {
    if (auto* top = dynamic_cast<Card*>(static_cast<Stack*>(from)->topBit())) top->setFaceUpPretty(true);
  }
  CardGame::bitMovedFromTo(bit, from, to);
}

// The two piles of a suit may meet at any rank: six cards on the ace pile and seven on the king
// pile make the thirteen needed.
Player* Bisley::checkForWinner() {
  for (int i = 0; i < kSuits; ++i) {
    if (aceFoundations_[i]->getCardCount() + kingFoundations_[i]->getCardCount() < serial::kCardsPerSuit) {
      return nullptr;
    }
  }
  return getPlayer(0);
}

namespace {
// Initialising this constant is what registers the game, so nothing needs to read it.
const bool registered = registerGame(kBisley, []() -> CardGame* { return new Bisley; });
}  // namespace
