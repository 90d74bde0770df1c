/*
 * Plays five free-cell solitaires with one class, choosing layout and rules by asking which
 * derived class the object is. setUpBoard fixes the cell and column counts, places the holders,
 * and deals the whole pack face up. The base rank is set before dealing and steers the
 * foundations, the empty columns and their felts; in Penguin it comes from the first card dealt.
 * Drags and taps share canBitMoveFromTo, which hands over to the small fits and builds helpers.
 * Because undo doesn't restore the base rank, undoActionFinished works it out again from the
 * table.
 */
#include "variants/freecell.h"

#include <cmath>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
constexpr int kFreecellPitchDivisor = 10;
constexpr int kEightOffPitchDivisor = 13;
constexpr int kPenguinPitchDivisor = 12;
constexpr int kSeahavenPitchDivisor = 11;
constexpr int kEightOffCells = 8;
constexpr int kPenguinCells = 7;
constexpr int kPenguinColumns = 7;
constexpr int kSeahavenColumns = 10;
// Freecell and Bakers Game deal 7 cards to the first four columns and 6 to the others.
constexpr int kLongColumns = 4;
constexpr int kLongColumnCards = 7;
constexpr int kEightOffColumnCards = 6;
constexpr int kPenguinColumnCards = 7;
constexpr int kSeahavenColumnCards = 5;

}  // namespace

Freecell::Freecell() {
  setNumberOfPlayers(1);
}

bool Freecell::buildsInSuit() const {
  // The cast also succeeds for classes derived from BakersGame. Like the three tests below, it
  // would answer false inside Freecell's constructor, where the derived part doesn't exist yet, so
  // the variant can be asked for only after construction.
  return dynamic_cast<const BakersGame*>(this) != nullptr;
}
bool Freecell::isEightOffLayout() const {
  return dynamic_cast<const EightOff*>(this) != nullptr;
}
bool Freecell::isPenguin() const {
  return dynamic_cast<const PenguinSolitaire*>(this) != nullptr;
}
bool Freecell::isSeahaven() const {
  return dynamic_cast<const SeahavenTowers*>(this) != nullptr;
}

void Freecell::setRanks(int base) {
  baseRank_ = base;
  // The rank before the base, counted round the circle: a base of 5 gives 4, and an ace gives a
  // king.
  emptyColumnRank_ = rules::previousRankAround(base);
}

void Freecell::showRankImages() {
  // Needs the foundations and columns in place and both ranks set, so it can run only after
  // setUpBoard.
  for (Deck* foundation : foundations_) foundation->setContents(feltNameForRank(baseRank_));
  for (int i = 0; i < columnCount_; ++i) columns_[i]->setContents(feltNameForRank(emptyColumnRank_));
}

void Freecell::setUpBoard() {
  // The Freecell and Bakers Game figures; the blocks below replace just what differs. Eight Off
  // keeps the eight columns and Seahaven the four cells.
  cellCount_ = 4;
  columnCount_ = 8;
  int divisor = kFreecellPitchDivisor;
  if (isEightOffLayout()) {
    cellCount_ = kEightOffCells;
    divisor = kEightOffPitchDivisor;
  }
  if (isPenguin()) {
    cellCount_ = kPenguinCells;
    columnCount_ = kPenguinColumns;
    divisor = kPenguinPitchDivisor;
  }
  if (isSeahaven()) {
    columnCount_ = kSeahavenColumns;
    divisor = kSeahavenPitchDivisor;
  }
  const CardFigures f = CardFigures::layOut(gameLayer_, divisor);
  const float W = f.layerWidth;
  const float H = f.layerHeight;
  const float P = f.pitch;
  const float w = f.width;
  const float h = f.height;
  const float G = f.gap;
  const float y = f.topRowY(H);
  // Seahaven's four cells sit at 1.5 and 0.5 pitches on either side of the middle.
  float x = isSeahaven() ? W / 2 - 1.5f * P : w / 2 + f.halfGap;

  // The pack is dealt from a deck that never goes on the table; it stays holder 0, empty after the deal.
  Deck* pack = Deck::initWithPlayingCards(1);
  pack->shuffle();
  pack->faceup();

  for (int i = 0; i < cellCount_; ++i) {
    Deck* cell = Deck::create();
    cell->setPosition(eng::Vec2(x, y));
    cell->setTag(role::kFreeCell);
    // Cells and foundations are both plain decks, and isCell and isFoundation tell them apart by
    // this value alone.
    cell->setUserValue(kCellValue);
    cell->setContents(kCellFelt);
    cell->showCount(false);
    gameLayer_->addChild(cell);
    cells_[i] = cell;
    x += P;
  }

  // One pitch is left free between the cells and the foundations, so the row takes 8 + 1 + 4 = 13
  // pitches, the same as the divisor.
  if (isEightOffLayout()) x += P;
  if (isSeahaven()) x = W / 2 - 4.5f * P;

  setRanks(serial::kAce);
  if (isPenguin()) {
    // Read while the pack is still whole: this is the card that will start the first column, and
    // its rank becomes the base for all four foundations.
    auto* first = dynamic_cast<PlayingCard*>(pack->topCard());
    setRanks(first ? first->rank() : serial::kAce);
  }

  for (int i = 0; i < kFoundations; ++i) {
    Deck* foundation = Deck::create();
    foundation->setPosition(eng::Vec2(x, y));
    foundation->setTag(role::kFoundation);
    foundation->setUserValue(kFoundationValue);
    foundation->setContents(feltNameForRank(baseRank_));
    foundation->showCount(false);
    gameLayer_->addChild(foundation);
    foundations_[i] = foundation;
    x += P;
    // Two foundations stand at each end of the row, the cells centred between them.
    if (isSeahaven() && i == 1) x += 6 * P;
  }

  float left = f.halfGap + w;
  // Eight columns span eight pitches, so they start four to the left of the middle; the half gap
  // centres each card in its pitch.
  if (isEightOffLayout()) left = W / 2 - 4 * P + G / 2;
  if (isSeahaven()) left = W / 2 - 5 * P + G / 2;
  eng::Rect frame(left, G, w, H - h - 4 * G);
  const eng::Size spacing(0, std::floor((frame.size.height - h) / kSpacingSteps));

  // Penguin: every card of the base rank after the first goes to the next foundation as it turns up.
  int nextFoundation = 1;
  auto sendBaseCardsHome = [&] {
    // A loop, because two base cards can lie next to each other in the pack. Index 0 is passed
    // over, as the fourth base card lies at the bottom of the first column.
    while (nextFoundation < kFoundations) {
      auto* top = dynamic_cast<PlayingCard*>(pack->topCard());
      if (!top || top->rank() != baseRank_) break;
      foundations_[nextFoundation++]->addCard(pack->removeTopCard());
    }
  };

  const char* emptyImage = kCellFelt;
  if (isPenguin()) emptyImage = feltNameForRank(emptyColumnRank_);
  if (isSeahaven()) emptyImage = feltNameForRank(serial::kKing);

  for (int i = 0; i < columnCount_; ++i) {
    Stack* column = Stack::initWithStartPosAndSpacing(eng::Vec2(w / 2, h / 2), spacing);
    column->setFrame(frame);
    column->setContents(emptyImage);
    column->setDragsRuns(true);
    // Moved on only after this column has taken its frame, so the change places the next one.
    frame.origin.x += P;
    column->setTag(role::kTableau);
    gameLayer_->addChild(column);

    const int count = cardsForColumn(i);
    for (int k = 0; k < count; ++k) {
      // The very first card is exempt: it has the base rank itself and would otherwise go to a
      // foundation instead of starting the first column.
      if (isPenguin() && (i > 0 || k > 0)) sendBaseCardsHome();
      Card* card = pack->removeTopCard();
      if (!card) break;
      column->addBit(card);
    }
    if (auto* top = dynamic_cast<Card*>(column->topBit())) top->setFaceUp(true);
    columns_[i] = column;
  }
  // Base cards may be the last ones left once the columns are full. Penguin then comes out even: 7
  // * 7 = 49 in the columns and 3 on the foundations.
  if (isPenguin()) sendBaseCardsHome();

  // Eight Off and Seahaven start their first cells with the cards left over.
  for (int i = 0; i < cellCount_ && pack->topCard(); ++i) {
    Card* card = pack->removeTopCard();
    cells_[i]->addCard(card);
    card->setFaceUp(true);
  }

  if (!isEightOffLayout() && !isSeahaven()) {
    for (int k = 0; k < kFoundations; ++k) alignDeckWithStack(foundations_[k], columns_[4 + k]);
    for (int k = 0; k < cellCount_; ++k) alignDeckWithStack(cells_[k], columns_[k]);
  }
}

int Freecell::cardsForColumn(int column) const {
  if (isPenguin()) return kPenguinColumnCards;
  if (isEightOffLayout()) return kEightOffColumnCards;
  if (isSeahaven()) return kSeahavenColumnCards;
  // Freecell and Bakers Game use up the pack with 4 * 7 + 4 * 6 = 52. Eight Off deals 8 * 6 = 48
  // and Seahaven 10 * 5 = 50, which leaves 4 and 2 cards for the cells.
  return column < kLongColumns ? kLongColumnCards : kLongColumnCards - 1;
}

int Freecell::freeCells() const {
  int free = 0;
  for (int i = 0; i < cellCount_; ++i) free += cells_[i]->empty() ? 1 : 0;
  return free;
}

bool Freecell::isFoundation(BitHolder* holder) const {
  return dynamic_cast<Deck*>(holder) && holder->getUserValue() == kFoundationValue;
}
bool Freecell::isCell(BitHolder* holder) const {
  return dynamic_cast<Deck*>(holder) && holder->getUserValue() == kCellValue;
}
bool Freecell::isColumn(BitHolder* holder) const {
  return dynamic_cast<Stack*>(holder) != nullptr;
}

bool Freecell::buildsOnInColumn(const PlayingCard* card, const PlayingCard* top) const {
  // Penguin is asked first because its sequence runs on past the ace, which neither of the other
  // two rules allows for.
  if (isPenguin()) return rules::buildsDownInSuitAround(card, top);
  if (buildsInSuit()) return rules::buildsDownInSuit(card, top);
  return rules::buildsDownAlternating(card, top);
}

bool Freecell::fitsFoundation(const PlayingCard* card, Deck* foundation) const {
  const auto* top = dynamic_cast<PlayingCard*>(foundation->topCard());
  // An empty foundation takes only the base rank. From a base of 5 the pile then climbs to the
  // king, goes on with the ace and ends on the 4.
  if (!top) return card && card->rank() == baseRank_;
  return rules::isNextInSuitAround(card, top);
}

bool Freecell::fitsEmptyColumn(const PlayingCard* card) const {
  if (!card) return false;
  // With a base of 5 only a 4 may open an empty column, since no foundation can take it until the
  // very end.
  if (isPenguin()) return card->rank() == emptyColumnRank_;
  if (isSeahaven()) return rules::isKing(card);
  return true;
}

bool Freecell::fitsColumn(const PlayingCard* card, Stack* column) const {
  const auto* top = dynamic_cast<PlayingCard*>(column->topBit());
  return top ? buildsOnInColumn(card, top) : fitsEmptyColumn(card);
}

bool Freecell::canBitMoveFrom(Bit* bit, BitHolder*) {
  if (busy_) return false;
  auto* run = dynamic_cast<DraggedStack*>(bit);
  if (!run) return true;
  const eng::RefVector<Bit> cards = run->bits();
  // Cards move one at a time through the cells; empty columns do not add to the count.
  if (!isPenguin() && static_cast<int>(cards.size()) > freeCells() + 1) return false;
  return rules::isRunBuiltBy(
      cards, [this](const PlayingCard* card, const PlayingCard* top) { return buildsOnInColumn(card, top); });
}

bool Freecell::canBitMoveFromTo(Bit* bit, BitHolder*, BitHolder* to) {
  if (busy_ || !to) return false;
  const PlayingCard* card = movingCard(bit);
  if (!card) return false;
  // The cast relies on isFoundation, which has already made sure that the holder is a deck.
  if (isFoundation(to)) return !isRun(bit) && fitsFoundation(card, static_cast<Deck*>(to));
  if (isCell(to)) return !isRun(bit) && to->empty();
  if (isColumn(to)) return fitsColumn(card, static_cast<Stack*>(to));
  return false;
}

bool Freecell::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* source = bit->getHolder();
  BitHolder* destination = nullptr;
  if (isRun(bit)) {
    // Runs can only go to columns, and the one they come from is skipped.
    for (int i = 0; i < columnCount_ && !destination; ++i) {
      if (columns_[i] != source && canBitMoveFromTo(bit, source, columns_[i])) destination = columns_[i];
    }
  } else {
    auto* card = dynamic_cast<Card*>(bit);
    if (!card || !card->isFaceUp()) return false;
    // There is no break, so the test on destination keeps the first match. A single card tries the
    // foundations, then the columns, and takes a cell only as a last resort.
    for (Deck* foundation : foundations_) {
      if (!destination && canBitMoveFromTo(bit, source, foundation)) destination = foundation;
    }
    for (int i = 0; i < columnCount_ && !destination; ++i) {
      if (canBitMoveFromTo(bit, source, columns_[i])) destination = columns_[i];
    }
    for (int i = 0; i < cellCount_ && !destination; ++i) {
      if (cells_[i]->empty()) destination = cells_[i];
    }
  }
  if (!destination) return false;
  animateAndPlaceBitFromTo(bit, source, destination);
  bitMovedFromTo(bit, source, destination);
  return true;
}

eng::RefVector<Bit> Freecell::isThereAMove(int* code) {
  eng::RefVector<Bit> hints = CardGame::isThereAMove(code);
  // A free cell is always somewhere to go.
  if (code && *code == verdict::kNoMove && freeCells() > 0) *code = verdict::kWeakMove;
  return hints;
}

Player* Freecell::checkForWinner() {
  for (Deck* foundation : foundations_) {
    // A missing foundation counts as unfinished, so the question can be asked before the board is
    // set up.
    if (!foundation || foundation->getCardCount() < kCardsPerFoundation) return nullptr;
  }
  return getPlayer(0);
}

// The state string does not carry Penguin's base rank: it is read back from foundation 2's lowest card.
bool Freecell::undoActionFinished() {
  // The second foundation is used because Penguin's deal already puts a base card there, while the
  // first one starts empty. Cards go on top, so the front one is that base card.
  if (!isPenguin() || !foundations_[1] || foundations_[1]->empty()) return false;
  auto* lowest = dynamic_cast<PlayingCard*>(foundations_[1]->cards().front());
  if (!lowest) return false;
  // Both ranks are set before the felts are redrawn, because showRankImages reads them.
  setRanks(lowest->rank());
  showRankImages();
  return true;
}

namespace {
// Filling the array registers all five games during static initialisation; its values are not
// read.
[[maybe_unused]] const bool registered[] = {
    registerGame(kFreecell, []() -> CardGame* { return new Freecell; }),
    registerGame(kBakersGame, []() -> CardGame* { return new BakersGame; }),
    registerGame(kEightOff, []() -> CardGame* { return new EightOff; }),
    registerGame(kPenguinSolitaire, []() -> CardGame* { return new PenguinSolitaire; }),
    registerGame(kSeahavenTowers, []() -> CardGame* { return new SeahavenTowers; }),
};
}  // namespace
