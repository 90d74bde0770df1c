/*
 * Keeps a shuffled deck alive by its own reference until the destructor unregisters and releases
 * it.
 */
#include "variants/off_table_deck.h"

#include "pieces/deck.h"
#include "table/table_entry.h"

OffTableDeck::OffTableDeck(int packs) : deck_(Deck::initWithPlayingCards(packs)) {
  deck_->retain();
  BitHolder::removeFromUndo(deck_);
  deck_->shuffle();
}

OffTableDeck::~OffTableDeck() {
  TarrowSolitaire::removeBitOrHolder(deck_);
  deck_->release();
}
