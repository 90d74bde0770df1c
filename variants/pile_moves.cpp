/*
 * Carries out the steps that card games with a stock and a waste have in common, from placing
 * piles to redealing. The functions keep no state of their own: cards live in the piles passed in,
 * and the count of redeals left lives in the game. Those whose names end in AndRecord move the
 * cards first and then report the change to the game.
 */
#include "variants/pile_moves.h"

#include <algorithm>
#include <cstdio>

#include "game/card_game.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "table/table_entry.h"

Deck* placePile(eng::Node* layer, Deck* pile, const eng::Vec2& position, int roleTag, const char* contents,
                bool keepCountBadge) {
  pile->setPosition(position);
  pile->setTag(roleTag);
  if (contents) pile->setContents(contents);
  if (!keepCountBadge) pile->showCount(false);
  if (layer) layer->addChild(pile);
  return pile;
}

Stack* placeColumn(eng::Node* layer, const eng::Rect& frame, const eng::Vec2& start, const eng::Size& spacing,
                   const char* contents, bool dragsRuns, int roleTag) {
  Stack* column = Stack::initWithStartPosAndSpacing(start, spacing);
  column->setFrame(frame);
  if (contents) column->setContents(contents);
  column->setDragsRuns(dragsRuns);
  column->setTag(roleTag);
  layer->addChild(column);
  return column;
}

namespace {
constexpr float kBarClearance = 0.1f;
}  // namespace

float menuBarTopInLayer(const eng::Node* layer) {
  // A bar 50 high over a layer at y = 20 covers the lowest 30 units; a layer at y = 60 gives 0. A
  // null layer counts as lying at y = 0.
  return std::max(0.0f, TarrowSolitaire::barHeight() - (layer ? layer->getPositionY() : 0.0f));
}

void keepFrameAboveMenuBar(CardGame* game, eng::Rect& frame) {
  const float barTop = menuBarTopInLayer(game->getGameLayer());
  // The frame's bottom is where the last card's edge may come: a tenth of a card above the bar.
  const float lowest = barTop + kBarClearance * Card::cardSize().height;
  if (frame.origin.y >= lowest) return;
  // The height shrinks by as much as the bottom rises, so the top edge stays put: with lowest =
  // 40, a frame at y = 10 and 500 high becomes 470 high at y = 40. The height must change first,
  // as it needs the old y.
  frame.size.height -= lowest - frame.origin.y;
  frame.origin.y = lowest;
}

void dealIntoStack(Deck* stock, Stack* column, int faceDown, int faceUp) {
  for (int i = 0; i < faceDown + faceUp; ++i) {
    Card* card = stock->removeTopCard();
    // A stock that runs out ends the deal early and leaves the column short.
    if (!card) return;
    card->setFaceUp(i >= faceDown);
    column->addBit(card);
  }
}

int turnStockOntoWaste(Deck* stock, Deck* waste, int count) {
  int turned = 0;
  for (; turned < count; ++turned) {
    Card* card = stock->removeTopCard();
    if (!card) break;
    waste->addCard(card);
    card->setFaceUpPretty(true);
  }
  return turned;
}

void turnStockAndRecord(CardGame* game, Deck* stock, Deck* waste, int count) {
  turnStockOntoWaste(stock, waste, count);
  CardGame::deckDeal();
  game->endTurn();
}

// Expects an empty stock, because flip turns the whole pile. The card that reached the waste first
// ends on top, so the next pass runs in the same order.
void turnWasteOverOntoStock(Deck* stock, Deck* waste) {
  stock->addCardsNoPeeking(waste->removeAllCards());
  stock->flip();
}

bool wasteCanBeTurnedAgain(Deck* stock, Deck* waste, int redealsLeft) {
  if (stock->empty() && waste->empty()) return false;
  return redealAllowed(redealsLeft);
}

// Does not ask whether a redeal is allowed: at 0 the waste is still turned, so the caller must
// check first. An unlimited count stays at -1.
void redealWaste(CardGame* game, Deck* stock, Deck* waste) {
  turnWasteOverOntoStock(stock, waste);
  if (game->getRedealsLeft() > 0) {
    game->setRedealsLeft(game->getRedealsLeft() - 1);
    stock->setContents(redealFeltName(game->getRedealsLeft()));
  }
}

void redealWasteAndRecord(CardGame* game, Deck* stock, Deck* waste) {
  redealWaste(game, stock, waste);
  game->endTurn();
  CardGame::deckDeal();
}

bool isSingleOrFaceUpRun(Bit* bit) {
  // A single card passes even when it lies face down; the face is checked for runs alone.
  if (!isRun(bit)) return true;
  PlayingCard* first = movingCard(bit);
  return first && first->isFaceUp();
}

std::string redealFeltName(int redealsLeft) {
  if (redealsLeft == CardGame::kUnlimitedRedeals) return "felt_03.png";
  char name[32];
  std::snprintf(name, sizeof name, "felt_%d.png", redealsLeft);
  return name;
}

void restoreRedealImage(CardGame* game, Deck* stock) {
  // Unlimited is negative as well, but there redeals() simply gives -1 back.
  if (game->getRedealsLeft() < 0) game->setRedealsLeft(game->redeals());
  if (game->getRedealsLeft() != CardGame::kUnlimitedRedeals)
    stock->setContents(redealFeltName(game->getRedealsLeft()));
}

void turnUpTopCard(BitHolder* holder) {
  auto* stack = dynamic_cast<Stack*>(holder);
  if (!stack) return;
  if (auto* card = dynamic_cast<Card*>(stack->topBit())) card->setFaceUpPretty(true);
}

bool playAndRecord(CardGame* game, Bit* bit, BitHolder* from, BitHolder* to) {
  // A refused placement returns before bitMovedFromTo, so no move is recorded for it.
  if (!game->animateAndPlaceBitFromTo(bit, from, to)) return false;
  game->bitMovedFromTo(bit, from, to);
  return true;
}
