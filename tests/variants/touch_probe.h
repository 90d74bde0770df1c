#pragma once

// Small probes for the family tests: the first half of a touch (may this card be lifted?) and the
// empty-place image a holder shows.

#include <string>

#include "game/card_game.h"
#include "pieces/bit_holder.h"
#include "pieces/deck.h"
#include "pieces/stack.h"

// Touch-down on a card as the touch code does it (the holder's canDragBit, then the game's
// canBitMoveFrom), then the piece is given back; true when the game would let the finger lift it.
inline bool canLift(CardGame* game, Bit* card) {
  BitHolder* source = card ? card->getHolder() : nullptr;
  if (!source) return false;
  Bit* piece = source->canDragBit(card);
  if (!piece) return false;
  const bool lifted = game->canBitMoveFrom(piece, source);
  source->cancelDragBit(piece);
  return lifted;
}

// The name of the image a pile or a fan shows when empty, or the empty text.
inline std::string contentsName(BitHolder* holder) {
  eng::Sprite* contents = nullptr;
  if (auto* deck = dynamic_cast<Deck*>(holder)) contents = deck->getContentsSprite();
  if (auto* stack = dynamic_cast<Stack*>(holder)) contents = stack->getContentsSprite();
  return contents ? contents->getName() : std::string();
}

// The card at position `index` (from the bottom) of a fan, or null.
inline Bit* cardAt(BitHolder* holder, int index) {
  auto* stack = dynamic_cast<Stack*>(holder);
  if (!stack || index < 0 || index >= stack->getCardCount()) return nullptr;
  return stack->cards()[static_cast<std::size_t>(index)];
}
