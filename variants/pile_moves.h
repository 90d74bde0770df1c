#pragma once

// Pieces of play that several families share: building piles and columns, dealing a column from the
// stock, turning stock cards onto a waste, turning the waste back over, and playing a card with its move
// recorded. They follow the holder protocol of the pieces and never decide a rule.

#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "variants/variant_helpers.h"

class Bit;
class BitHolder;
class Stack;

// The x of a holder on a table laid out mirrored left to right, or the x itself when not mirrored.
inline float mirroredX(bool mirrored, float layerWidth, float x) {
  return mirrored ? layerWidth - x : x;
}

// Puts a pile on the table: position, role tag, empty-place image (none for null). The count badge is
// left as the pile was built (shown when the player asked for counts) or taken off.
// With a null layer the pile stays off the table (a stock that only deals).
Deck* placePile(eng::Node* layer, Deck* pile, const eng::Vec2& position, int roleTag, const char* contents,
                bool keepCountBadge);
// A new fanned column with its first card's centre at `start` from the frame's top-left corner.
Stack* placeColumn(eng::Node* layer, const eng::Rect& frame, const eng::Vec2& start, const eng::Size& spacing,
                   const char* contents, bool dragsRuns, int roleTag);

// The height in a game layer's own space below which the menu bar covers it (0 when it covers none).
float menuBarTopInLayer(const eng::Node* layer);

// Raises the bottom edge of a column frame, when it lies lower, to a tenth of a card above the menu bar.
// A fan is squeezed to end inside its frame, so the column stays clear of the bar as it grows.
void keepFrameAboveMenuBar(CardGame* game, eng::Rect& frame);

// Deals `faceDown` cards face down and then `faceUp` cards face up from the stock's top into the column,
// without animation (the deal is laid out at once).
void dealIntoStack(Deck* stock, Stack* column, int faceDown, int faceUp);
// Turns up to `count` cards from the stock's top onto the waste with the animated turn; returns how many.
int turnStockOntoWaste(Deck* stock, Deck* waste, int count);
// A tap on the stock: turns the cards over, plays the deal sound and records the turn (no points).
void turnStockAndRecord(CardGame* game, Deck* stock, Deck* waste, int count);
// Every waste card back onto the stock, which is then turned over: order reversed, all face down.
void turnWasteOverOntoStock(Deck* stock, Deck* waste);
// Whether the count of redeals left allows one more (-1 is unlimited).
inline bool redealAllowed(int redealsLeft) {
  return redealsLeft == CardGame::kUnlimitedRedeals || redealsLeft > 0;
}
// The redeal question of the games that turn a waste back: cards left to go through and a redeal allowed.
bool wasteCanBeTurnedAgain(Deck* stock, Deck* waste, int redealsLeft);
// Turns the waste back onto the stock and counts the redeal: a limited count goes down by one and the
// empty stock shows the new number.
void redealWaste(CardGame* game, Deck* stock, Deck* waste);
// redealWaste, then the turn is recorded and the deal sound plays.
void redealWasteAndRecord(CardGame* game, Deck* stock, Deck* waste);
// The empty-stock image for the redeals left: the unlimited mark for -1, else the number.
std::string redealFeltName(int redealsLeft);

// After an undo: a negative count of redeals left goes back to the game's allowance, and unless that is
// unlimited the stock shows the number again (the state string carries the count, not the image).
void restoreRedealImage(CardGame* game, Deck* stock);

// Turns the top card of a stack face up with the animated turn; nothing for other holders or empty stacks.
void turnUpTopCard(BitHolder* holder);
// Places the piece into `to` with animation and records the move; false when the placement was refused.
bool playAndRecord(CardGame* game, Bit* bit, BitHolder* from, BitHolder* to);

// The first holder of the list, other than `from`, that `takes(holder)` accepts; null when none does.
template <class Holders, class Takes>
BitHolder* firstTaking(const Holders& holders, BitHolder* from, Takes takes) {
  for (auto* holder : holders)
    if (holder && holder != from && takes(holder)) return holder;
  return nullptr;
}

// A single card, or a run whose first card lies face up (the cards above it need not be in sequence).
bool isSingleOrFaceUpRun(Bit* bit);

// Whether the holder is one of the list.
template <class Holders>
bool isOneOf(const Holders& holders, const BitHolder* holder) {
  for (auto* h : holders)
    if (h && h == holder) return true;
  return false;
}

// Where a tap sends a piece in the Klondike manner: a run to the first other column that takes it; a
// face-up card to the first foundation that takes it, else to the first column; null for a face-down
// card or when nothing takes the piece.
template <class Foundations, class Columns, class Takes>
BitHolder* klondikeTapTarget(Bit* bit, BitHolder* from, const Foundations& foundations,
                             const Columns& columns, Takes takes) {
  if (isRun(bit)) return firstTaking(columns, from, takes);
  auto* card = dynamic_cast<Card*>(bit);
  if (!card || !card->isFaceUp()) return nullptr;
  if (BitHolder* foundation = firstTaking(foundations, from, takes)) return foundation;
  return firstTaking(columns, from, takes);
}

// Deals one card from the stock's top onto each column from the left, turning it up with the animated
// turn, as far as the stock goes; `dealt(column)` runs after each card. Returns how many were dealt.
template <class Columns, class Dealt>
int dealOneOntoEach(Deck* stock, const Columns& columns, Dealt dealt) {
  int count = 0;
  for (auto* column : columns) {
    if (!column) break;
    Card* card = stock->removeTopCard();
    if (!card) break;
    column->addBit(card);
    card->setFaceUpPretty(true);
    dealt(column);
    ++count;
  }
  return count;
}

// A tap in the Klondike manner: a tap on the stock turns `turnCount` cards onto the waste; any other
// piece goes where klondikeTapTarget sends it, judged by the game's own drop rule. True when it did
// something; every change is recorded as a turn.
template <class Foundations, class Columns>
bool klondikeTap(CardGame* game, Bit* bit, Deck* stock, Deck* waste, int turnCount,
                 const Foundations& foundations, const Columns& columns) {
  if (!bit || game->isBusy()) return false;
  BitHolder* holder = bit->getHolder();
  if (holder == stock) {
    turnStockAndRecord(game, stock, waste, turnCount);
    return true;
  }
  auto takes = [&](BitHolder* to) { return game->canBitMoveFromTo(bit, holder, to); };
  BitHolder* target = klondikeTapTarget(bit, holder, foundations, columns, takes);
  return target && playAndRecord(game, bit, holder, target);
}

// True when each of the first `count` piles holds at least `cards` cards.
template <class Piles>
bool everyPileHolds(const Piles& piles, int count, int cards) {
  for (int i = 0; i < count; ++i)
    if (!piles[static_cast<std::size_t>(i)] || piles[static_cast<std::size_t>(i)]->getCardCount() < cards)
      return false;
  return true;
}
