/*
 * Writes the cards' position as one line of text and puts a table back into such a position. The
 * text is a short header with the redeals left, then fixed-width records of holder number, card
 * serial and face; the order of records within a holder is the order of its cards. setStateString
 * empties the holders first, applies what it can and only flags the rest, so loadGame asks
 * stateStringFitsTable beforehand, which compares a text with the table without changing it.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/card_game.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "table/table_entry.h"

// setStateString sets this to 1 when it could not use part of a text, and does not reset it on
// success.
int LOADERROR = 0;

namespace {

constexpr int kUnlimitedDigit = 9;

// Holder 3, serial 27, face up gives "-03-027-1". The zero padding keeps records of equal length,
// which the readers rely on to step through the text.
void appendRecord(std::string& out, int holder, int serial, bool faceUp) {
  char record[32];
  std::snprintf(record, sizeof record, "-%02d-%03d-%d", holder, serial, faceUp ? 1 : 0);
  out += record;
}

// A fixed-width decimal field; false when any character is not a digit.
bool readDigits(const std::string& text, size_t at, size_t width, int& value) {
  value = 0;
  // There is no bounds check: callers must make sure that the whole field lies inside the text.
  for (size_t k = 0; k < width; ++k) {
    const char c = text[at + k];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// One record "-HH-SSS-F" starting at `at`; false when it is not well formed.
bool readRecord(const std::string& text, size_t at, int& holder, int& serial, int& face) {
  return text[at] == '-' && text[at + 3] == '-' && text[at + 7] == '-' &&
         readDigits(text, at + 1, 2, holder) && readDigits(text, at + 4, 3, serial) &&
         readDigits(text, at + 8, 1, face);
}

}  // namespace

std::string CardGame::stateString() {
  std::string out = "-";
  const int left = redealsLeft_;
  int digit = 0;
  if (left == kUnlimitedRedeals) {
    digit = kUnlimitedDigit;
  } else if (left >= 0 && left <= 9) {
    digit = left;
  }
  out += static_cast<char>('0' + digit);
  const int n = BitHolder::getNumberBits();
  // Records name a holder by this index, so a text fits only a table that numbers its holders the
  // same way.
  for (int i = 0; i < n; ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    if (holder->getTag() == role::kExcluded) continue;
    if (auto* stack = dynamic_cast<Stack*>(holder)) {
      for (Bit* bit : stack->cards()) {
        if (auto* card = dynamic_cast<Card*>(bit))
          appendRecord(out, i, card->getSerialNumber(), card->isFaceUp());
      }
    } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
      for (Card* card : deck->cards()) appendRecord(out, i, card->getSerialNumber(), card->isFaceUp());
    }
  }
  return out;
}

// Takes the first match out of the list, so cards with equal serials are interchangeable, and a
// serial asked for more often than it is present gives null.
Bit* CardGame::removeSerialNumber(int serial, eng::RefVector<Bit>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    auto* card = dynamic_cast<Card*>(list.at(i));
    if (card && card->getSerialNumber() == serial) {
      // The caller gets the card alive until the end of the frame.
      card->retain();
      card->autorelease();
      // Once the holders are emptied the list may own the last reference, hence the retain before
      // this erase.
      list.erase(i);
      return card;
    }
  }
  return nullptr;
}

void CardGame::setStateString(const std::string& text) {
  if (busy_) return;
  eng::RefVector<Bit> pool;
  const int n = BitHolder::getNumberBits();
  for (int i = 0; i < n; ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    if (auto* stack = dynamic_cast<Stack*>(holder)) {
      for (Bit* bit : stack->removeAllBits()) pool.pushBack(bit);
    } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
      for (Card* card : deck->removeAllCards()) pool.pushBack(card);
    } else {
      std::fprintf(stderr, "doing something bad\n");
    }
    holder->setVisible(true);
  }

  if (text.size() > 1) {
    const char header = text[1];
    if (header >= '0' && header <= '9') {
      const int digit = header - '0';
      redealsLeft_ = digit == kUnlimitedDigit ? kUnlimitedRedeals : digit;
    } else {
      LOADERROR = 1;
    }
  }

  // A cut-off record at the end is ignored; a malformed one is skipped and the records after it
  // are still tried.
  for (size_t at = kStateHeaderLength; at + kStateRecordLength <= text.size(); at += kStateRecordLength) {
    // Record: "-HH-SSS-F".
    int holderNumber = 0;
    int serialNumber = 0;
    int face = 0;
    if (!readRecord(text, at, holderNumber, serialNumber, face)) {
      LOADERROR = 1;
      continue;
    }
    Bit* bit = removeSerialNumber(serialNumber, pool);
    BitHolder* holder = BitHolder::getUndoBitFor(holderNumber);
    auto* card = dynamic_cast<Card*>(bit);
    auto* stack = dynamic_cast<Stack*>(holder);
    auto* deck = dynamic_cast<Deck*>(holder);
    if (!card || (!stack && !deck)) {
      // A card taken for a holder that does not exist is dropped; every placed card stays.
      LOADERROR = 1;
      continue;
    }
    if (stack) {
      stack->addBit(card);
    } else {
      deck->addCard(card);
    }
    card->setFaceUp(face == 1);
  }

  for (int i = 0; i < n; ++i) {
    if (auto* stack = dynamic_cast<Stack*>(BitHolder::getUndoBitFor(i))) stack->shrinkStack();
  }
  // Cards that no record named are on no holder now and lose the pool's reference here.
  pool.clear();
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->updateCanPlay();
}

namespace {

// The serials of a position, sorted, with each record's holder number checked against `holderFits`;
// false when the text is not well formed or a record names an unfit holder.
template <typename HolderCheck>
bool serialsOf(const std::string& text, HolderCheck holderFits, std::vector<int>& serials) {
  serials.clear();
  if (text.size() < CardGame::kStateHeaderLength || text[0] != '-' || text[1] < '0' || text[1] > '9')
    return false;
  // Only whole records may follow the header, so readRecord below never reads past the end.
  if ((text.size() - CardGame::kStateHeaderLength) % CardGame::kStateRecordLength != 0) return false;
  for (size_t at = CardGame::kStateHeaderLength; at < text.size(); at += CardGame::kStateRecordLength) {
    int holderNumber = 0;
    int serialNumber = 0;
    int face = 0;
    if (!readRecord(text, at, holderNumber, serialNumber, face) || face > 1 || serialNumber < 1 ||
        serialNumber > 52 || !holderFits(holderNumber))
      return false;
    serials.push_back(serialNumber);
  }
  // Sorting drops the layout, so two positions of the same cards give equal lists; duplicates stay
  // in.
  std::sort(serials.begin(), serials.end());
  return true;
}

}  // namespace

bool CardGame::stateStringFitsTable(const std::string& text) {
  const auto holderFits = [](int number) {
    // readDigits yields no negative numbers, so the upper bound is enough.
    if (number >= BitHolder::getNumberBits()) return false;
    BitHolder* holder = BitHolder::getUndoBitFor(number);
    if (!holder || holder->getTag() == role::kExcluded) return false;
    return dynamic_cast<Stack*>(holder) != nullptr || dynamic_cast<Deck*>(holder) != nullptr;
  };
  std::vector<int> wanted;
  std::vector<int> present;
  if (!serialsOf(text, holderFits, wanted)) return false;
  if (!serialsOf(stateString(), holderFits, present)) return false;
  // With serials 1, 2, 3 on the table, a text holding 1, 2, 2 fails, as does one with a card
  // missing or extra.
  return wanted == present;
}
