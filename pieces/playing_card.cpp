/*
 * Chooses a card's front image from its serial number and the current face set. The choice is read
 * at each repaint, so a face-up card takes on a new set when its front is next created.
 */
#include "pieces/playing_card.h"

#include <cstdio>

#include "table/table_entry.h"

std::string PlayingCard::frontFrameName(int serial, int faceSet) {
  const char* pattern = "%d.png";
  switch (faceSet) {
    case 1:
      pattern = "c%d.png";
      break;
    case 3:
      pattern = "i%d.png";
      break;
    case 4:
      pattern = "ii%d.png";
      break;
    case 5:
      pattern = "e%d.png";
      break;
    default:
      break;
  }
  char name[32];
  // Serial 14 gives "c14.png" for set 1 and "14.png" for set 2.
  std::snprintf(name, sizeof name, pattern, serial);
  return name;
}

PlayingCard* PlayingCard::initWithSerialNumber(int serial) {
  auto* card = new PlayingCard();
  if (!card->initCard(serial)) {
    delete card;
    return nullptr;
  }
  card->autorelease();
  return card;
}

void PlayingCard::createFront() {
  const std::string name = frontFrameName(serial_, TarrowSolitaire::currentDeckChoice());
  setName(name);
  if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
    setSpriteFrame(frame);
}
