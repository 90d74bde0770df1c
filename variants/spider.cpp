/*
 * Runs the Spider games and Mrs. Mop on shared rules, with the dynamic type choosing pack, column
 * count and deal. Each setUpBoard creates the piles, lets dealColumns fill them and then lines the
 * foundations up with the columns. The canBit methods judge a move, and bitMovedFromTo tidies the
 * table after it. Both that method and dealRow use checkForStackToMove to send finished runs to
 * the foundations, whose card counts decide the win.
 */
#include "variants/spider.h"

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
constexpr int kSpiderPitchDivisor = 10;
constexpr int kMrsMopPitchDivisor = 13;
constexpr int kPortraitSteps = 7;
constexpr int kLandscapeSteps = 10;
constexpr int kMrsMopSteps = 12;
// Spider deals 5 cards to every column and one more to the first four; Mrs. Mop 8 to every column.
constexpr int kSpiderColumnCards = 5;
// The deal takes 10 * 5 + 4 = 54 cards; of a 104-card pack 50 remain in the stock, enough for five
// full rows.
constexpr int kSpiderLongColumns = 4;
// 13 * 8 = 104, so this deal uses up both packs.
constexpr int kMrsMopColumnCards = 8;
constexpr float kMrsMopFrameCardHeights = 1.85f;
// The suits each game is dealt from.
constexpr int kOneSuitFirst = 40;
constexpr int kTwoSuitFirst = 27;
constexpr int kOneSuitCopies = 8;
constexpr int kTwoSuitCopies = 4;

// Null stands for a missing column, an empty one, or a top piece that is not a PlayingCard;
// callers can't tell these apart.
PlayingCard* topCardOf(Stack* column) {
  return column ? dynamic_cast<PlayingCard*>(column->topBit()) : nullptr;
}
}  // namespace

Spider::Spider() {
  setNumberOfPlayers(1);
}

// A class that is neither SpiderOneSuit nor SpiderTwoSuit gets two full packs. A new game with its
// own pack needs its test before the last return.
Deck* Spider::makePack() const {
  if (dynamic_cast<const SpiderOneSuit*>(this))
    return Deck::initWithRangeOfCards(kOneSuitFirst, serial::kCardsPerPack, kOneSuitCopies);
  if (dynamic_cast<const SpiderTwoSuit*>(this))
    return Deck::initWithRangeOfCards(kTwoSuitFirst, serial::kCardsPerPack, kTwoSuitCopies);
  return Deck::initWithPlayingCards(2);
}

// The order of creation matters: stock, foundations, columns give the holder numbers 0, 1 to 8 and
// 9 onwards that the header's constants name.
void Spider::setUpBoard() {
  const CardFigures f = CardFigures::layOut(gameLayer_, kSpiderPitchDivisor);
  const float W = f.layerWidth;
  const float H = f.layerHeight;
  const float P = f.pitch;
  const float G = f.gap;
  const float y = f.topRowY(H);

  stock_ = makePack();
  stock_->shuffle();
  const float stockX = std::floor(G);
  stock_->setPosition(eng::Vec2(mirrored_ ? W - stockX : stockX, y));
  stock_->setTag(role::kStock);
  gameLayer_->addChild(stock_);

  placeFoundations(std::floor(G) + 2 * P, y, P, mirrored_);

  eng::Rect frame(std::floor(G / 2), G, f.width, H - f.height - 4 * G);
  Stack::longFrame(frame);
  // A tall screen divides the free height into fewer steps, so its cards fan out wider: 700 units
  // give a step of 100 in portrait and 70 in landscape.
  const int steps = H > W ? kPortraitSteps : kLandscapeSteps;
  dealColumns(stock_, frame, P, std::floor((frame.size.height - f.height) / static_cast<float>(steps)));
  columnCount_ = kSpiderColumns;

  // Lining up has to wait until dealColumns has filled columns_. Unmirrored, the stock goes with
  // column 0 and the foundations with columns 2 to 9; mirrored, the stock goes with column 9 and
  // the foundations with columns 0 to 7.
  if (mirrored_) {
    for (int i = 0; i < kFoundations; ++i) alignDeckWithStack(foundations_[i], columns_[i]);
    alignDeckWithStack(stock_, columns_[kSpiderColumns - 1]);
  } else {
    alignDeckWithStack(stock_, columns_[0]);
    for (int i = 0; i < kFoundations; ++i) alignDeckWithStack(foundations_[i], columns_[2 + i]);
  }
}

void MrsMop::setUpBoard() {
  const CardFigures f = CardFigures::layOut(gameLayer_, kMrsMopPitchDivisor);
  const float H = f.layerHeight;
  const float P = f.pitch;
  const float G = f.gap;
  const float y = f.topRowY(H);

  // The packs are only dealt from; they never go on the table.
  Deck* pack = Deck::initWithPlayingCards(2);
  pack->shuffle();
  // With no stock, the shared methods must test stock_ before they compare a holder with it or
  // deal from it.
  stock_ = nullptr;

  placeFoundations(std::floor(G) + P, y, P, false);

  eng::Rect frame(std::floor(G / 2), 2 * G + f.height, f.width,
                  H - kMrsMopFrameCardHeights * f.height - 6 * G);
  Stack::longFrame(frame);
  dealColumns(pack, frame, P, std::floor((frame.size.height - f.height) / kMrsMopSteps));
  columnCount_ = kMrsMopColumns;

  // The eight foundations go with the last columns, 5 to 12, or when mirrored with 0 to 7.
  const int firstColumn = mirrored_ ? 0 : kMrsMopColumns - kFoundations;
  for (int i = 0; i < kFoundations; ++i) alignDeckWithStack(foundations_[i], columns_[firstColumn + i]);
}

void Spider::placeFoundations(float firstX, float y, float pitch, bool mirror) {
  const float W = gameLayer_->getContentSize().width;
  for (int i = 0; i < kFoundations; ++i) {
    const float x = firstX + static_cast<float>(i) * pitch;
    Deck* foundation = Deck::create();
    foundation->setPosition(eng::Vec2(mirror ? W - x : x, y));
    foundation->setContents(kFoundationFelt);
    foundation->setTag(role::kFoundation);
    foundation->showCount(false);
    gameLayer_->addChild(foundation);
    foundations_[i] = foundation;
  }
}

// Reads the column count from the game's type, since both callers set columnCount_ only after this
// returns. The frame is a copy, so moving it one pitch per column leaves the caller's frame alone.
// columns_ and stacks_ receive the same pointers and must stay in step, because tapTarget reads
// stacks_ and the other methods columns_.
void Spider::dealColumns(Deck* pack, eng::Rect frame, float pitch, float step) {
  const bool mrsMop = dynamic_cast<MrsMop*>(this) != nullptr;
  const int columns = mrsMop ? kMrsMopColumns : kSpiderColumns;
  const eng::Size card = Card::cardSize();
  for (int i = 0; i < columns; ++i) {
    Stack* column =
        Stack::initWithStartPosAndSpacing(eng::Vec2(card.width / 2, card.height / 2), eng::Size(0, step));
    column->setFrame(frame);
    column->setDragsRuns(true);
    frame.origin.x += pitch;
    column->setTag(role::kTableau);
    gameLayer_->addChild(column);
    columns_[i] = column;
    stacks_[i] = column;

    const int count = mrsMop ? kMrsMopColumnCards : kSpiderColumnCards + (i < kSpiderLongColumns ? 1 : 0);
    for (int k = 0; k < count; ++k) {
      Card* dealt = pack->removeTopCard();
      // A pack that runs out ends this column's deal, but the column itself stays in place.
      if (!dealt) break;
      column->addBit(dealt);
      if (mrsMop) dealt->setFaceUpPretty(true);
    }
    if (!mrsMop) {
      if (auto* top = dynamic_cast<Card*>(column->topBit())) top->setFaceUp(true);
    }
  }
}

// A single card passes unless the game is busy. A run needs a face-up first card and must build
// down in one suit throughout.
bool Spider::canBitMoveFrom(Bit* bit, BitHolder*) {
  if (busy_) return false;
  auto* run = dynamic_cast<DraggedStack*>(bit);
  if (!run) return true;
  const PlayingCard* first = movingCard(bit);
  if (!first || !first->isFaceUp()) return false;
  return rules::isRunBuiltBy(run->bits(), rules::buildsDownInSuit);
}

bool Spider::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || !to) return false;
  if (stock_ && (from == stock_ || to == stock_)) return false;
  // Finished runs leave by themselves; nothing is ever dropped on a foundation.
  if (dynamic_cast<Deck*>(to)) return false;
  auto* column = dynamic_cast<Stack*>(to);
  if (!column) return false;
  const PlayingCard* card = movingCard(bit);
  if (!card) return false;
  const PlayingCard* top = topCardOf(column);
  // An empty column takes any card or run, not just a king.
  if (!top) return true;
  // Suit doesn't count here, so a black seven may go on a black or a red eight; the one-suit rule
  // applies to lifting a run, not to placing it.
  return top->isFaceUp() && rules::buildsDownAnySuit(card, top);
}

// Looks at every column in play, then turns up the card the move uncovered, and calls the base
// class last, once the table has settled.
void Spider::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  for (int i = 0; i < columnCount_; ++i) checkForStackToMove(columns_[i]);
  if (auto* column = dynamic_cast<Stack*>(from)) {
    if (auto* top = dynamic_cast<Card*>(column->topBit())) top->setFaceUpPretty(true);
  }
  CardGame::bitMovedFromTo(bit, from, to);
}

// All tests come before the first card moves, so a false result leaves the table unchanged. In a
// column of 15 cards it reads indices 14 down to 2, expecting ace to king, and a success leaves
// two cards behind.
bool Spider::checkForStackToMove(Stack* column) {
  if (!column || column->getCardCount() < kRunLength) return false;
  const eng::RefVector<Bit>& cards = column->cards();
  const int count = column->getCardCount();
  const auto* top = dynamic_cast<PlayingCard*>(cards[static_cast<std::size_t>(count - 1)]);
  if (!top) return false;
  // From the top down: ace, 2, ... king, all of the top card's suit and face up.
  for (int k = 0; k < kRunLength; ++k) {
    const auto* card = dynamic_cast<PlayingCard*>(cards[static_cast<std::size_t>(count - 1 - k)]);
    if (!card || !card->isFaceUp() || card->suit() != top->suit() || card->rank() != serial::kAce + k)
      return false;
  }
  Deck* home = nullptr;
  for (Deck* foundation : foundations_) {
    if (!home && foundation && foundation->empty()) home = foundation;
  }
  if (!home) return false;

  // The top card is read afresh each time round, so animateAndPlaceBitFromTo must have taken the
  // previous card off the column by then. The ace leaves first and the king last.
  for (int k = 0; k < kRunLength; ++k) {
    Bit* card = column->topBit();
    animateAndPlaceBitFromTo(card, column, home);
    score(card, column, home);
  }
  if (auto* uncovered = dynamic_cast<Card*>(column->topBit())) {
    uncovered->setFaceUpPretty(true);
    column->shrinkStack();
    column->setHighlighted(false);
  }
  return true;
}

// Walks from the top card towards the bottom, expecting the rank to rise by one each time, and
// stops at a king. A column of just king, queen and jack of spades gives 3; an empty column gives
// 0.
int Spider::stackLength(BitHolder* holder) {
  auto* column = dynamic_cast<Stack*>(holder);
  const PlayingCard* top = topCardOf(column);
  if (!top || top->rank() > serial::kKing) return 0;
  const eng::RefVector<Bit>& cards = column->cards();
  int length = 0;
  int expected = top->rank();
  for (int i = column->getCardCount() - 1; i >= 0; --i) {
    const auto* card = dynamic_cast<PlayingCard*>(cards[static_cast<std::size_t>(i)]);
    ++length;
    if (!card || !card->isFaceUp() || card->rank() != expected || card->suit() != top->suit()) break;
    if (expected == serial::kKing) break;
    ++expected;
  }
  return length;
}

bool Spider::dealRow() {
  // Every column is tested before a card is dealt, so a refusal changes nothing.
  for (int i = 0; i < columnCount_; ++i) {
    auto* top = dynamic_cast<Card*>(columns_[i]->topBit());
    if (!top || !top->isFaceUp()) return false;
  }
  for (int i = 0; i < columnCount_; ++i) {
    Card* card = stock_->removeTopCard();
    if (card) {
      columns_[i]->addBit(card);
      card->setFaceUpPretty(true);
    }
    // The dealt card may be the ace that completes a run, so each column is checked as soon as it
    // has its card.
    checkForStackToMove(columns_[i]);
  }
  deckDeal();
  endTurn();
  return true;
}

// Tries columns showing the card's own suit first and the others only if none of those takes it.
// Within a pass the longest run wins: a lone eight of diamonds scores 1, a column of nine and
// eight of hearts 2, so a tapped seven of spades goes to the hearts.
Stack* Spider::tapTarget(Bit* bit, BitHolder* source) {
  const PlayingCard* card = movingCard(bit);
  if (!card) return nullptr;
  const bool run = dynamic_cast<DraggedStack*>(bit) != nullptr;
  auto best = [&](bool sameSuit) -> Stack* {
    Stack* chosen = nullptr;
    // Starting below zero lets an empty column, which scores 0, be chosen for a run.
    int chosenLength = -1;
    for (int i = 0; i < columnCount_; ++i) {
      Stack* column = stacks_[i];
      const PlayingCard* top = topCardOf(column);
      if (sameSuit) {
        if (!top || top->suit() != card->suit()) continue;
      } else if (run ? column == source : !top) {
        // A single card never goes to an empty column by a tap; a run never back to its own.
        continue;
      }
      if (!canBitMoveFromTo(bit, source, column)) continue;
      const int length = stackLength(column);
      // The strict comparison keeps the leftmost column on a tie.
      if (length > chosenLength) {
        chosen = column;
        chosenLength = length;
      }
    }
    return chosen;
  };
  Stack* target = best(true);
  return target ? target : best(false);
}

bool Spider::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* source = bit->getHolder();
  if (stock_ && source == stock_) return dealRow();

  if (Stack* target = tapTarget(bit, source)) {
    animateAndPlaceBitFromTo(bit, source, target);
    // Called by hand after the animation, so that a tap gets the same run check and card turning
    // as bitMovedFromTo gives other moves.
    bitMovedFromTo(bit, source, target);
    return true;
  }
  auto* card = dynamic_cast<Card*>(bit);
  if (card && !card->isFaceUp()) {
    card->setFaceUp(true);
    // Every change of the table is one undoable turn.
    endTurn();
    return true;
  }
  return false;
}

bool Spider::undoActionFinished() {
  CardGame::undoActionFinished();
  return true;
}

// Cards reach a foundation thirteen at a time, so a win means eight finished runs. A missing
// foundation counts as unfinished.
Player* Spider::checkForWinner() {
  for (Deck* foundation : foundations_) {
    if (!foundation || foundation->getCardCount() < kRunLength) return nullptr;
  }
  return getPlayer(0);
}

namespace {
// The array exists for its initialisers, which register the games during static initialisation;
// its values are not read.
[[maybe_unused]] const bool registered[] = {
    registerGame(kSpider4Suit, []() -> CardGame* { return new Spider; }),
    registerGame(kSpider1Suit, []() -> CardGame* { return new SpiderOneSuit; }),
    registerGame(kSpider2Suit, []() -> CardGame* { return new SpiderTwoSuit; }),
    registerGame(kMrsMop, []() -> CardGame* { return new MrsMop; }),
};
}  // namespace
