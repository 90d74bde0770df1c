#pragma once

class Deck;

// A shuffled pack that a game deals from without ever putting it on the table. It is taken out of the
// holder registry at once, so that the holders the game creates next are numbered from 0, and it leaves
// the touchable list when the deal is over.
class OffTableDeck {
 public:
  explicit OffTableDeck(int packs);
  ~OffTableDeck();
  OffTableDeck(const OffTableDeck&) = delete;
  OffTableDeck& operator=(const OffTableDeck&) = delete;

  Deck* operator->() const { return deck_; }
  Deck* get() const { return deck_; }

 private:
  Deck* deck_;
};
