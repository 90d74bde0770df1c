/*
 * Finds the card that decides a move, so the rules can treat single cards and dragged runs alike.
 */
#include "variants/variant_helpers.h"

#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"

PlayingCard* movingCard(Bit* bit) {
  if (auto* run = dynamic_cast<DraggedStack*>(bit)) return dynamic_cast<PlayingCard*>(run->firstBit());
  return dynamic_cast<PlayingCard*>(bit);
}

bool isRun(Bit* bit) { return dynamic_cast<DraggedStack*>(bit) != nullptr; }
