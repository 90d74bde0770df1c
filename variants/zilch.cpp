/*
 * Runs a race between the player and the computer, each with a pack, stock, waste, reserve and
 * columns, onto foundations that both share. The piles of a side are found by the index kPlayer or
 * kComputer, and setUpBoard() must fill them before anything else runs. The player's taps come in
 * through clickedBit() and the computer's through updateAI(), which makes at most one move per
 * call; both end in tapFor(), which finds a target and plays it. The player's redeal() also judges
 * whether the coming pass is hopeless and leaves the answer in dead_ for deckIsDead().
 */
#include "variants/zilch.h"

#include <algorithm>
#include <cmath>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
constexpr const char* kEmptyFelt = "felt_02.png";

// Deals `count` cards from the stock into the stack, the last one face up.
void dealInto(Stack* stack, Deck* stock, int count) {
  for (int k = 0; k < count; ++k) stack->addBit(stock->removeTopCard());
  // With a count of zero and an empty stack the cast gives null, and nothing is turned.
  if (auto* top = dynamic_cast<Card*>(stack->topBit())) top->setFaceUp(true);
}

// Builds the reserves and columns of both sides; the computer's are the mirrored ones. The step is
// the frame height less one card, divided by kSpacingSteps, so that the last card of a full fan
// still shows whole.
Stack* makeStack(eng::Layer* layer, const eng::Rect& frame, const CardFigures& f, int tag, bool mirrored) {
  const eng::Size spacing(0, std::floor((frame.size.height - f.height) / Zilch::kSpacingSteps));
  Stack* stack = Stack::initWithStartPosAndSpacing(eng::Vec2(f.width / 2, f.height / 2), spacing);
  stack->setFrame(frame);
  stack->setMirrored(mirrored);
  stack->setTag(tag);
  layer->addChild(stack);
  return stack;
}
}  // namespace

Zilch::Zilch() {
  setNumberOfPlayers(1);
}

void Zilch::setUpBoard() {
  const auto [W, H] = gameLayer_->getContentSize();
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float P = f.pitch, w = f.width, h = f.height, G = f.gap;
  const float c = std::floor(2 * P);
  f.applyCardSize();
  // Both stocks choose their felt by this count, so it is set before they are built.
  redealsLeft_ = redeals();

  // The player's side along the bottom edge.
  const float stockX = 2 * w + c + G;
  // The player's side keeps clear of the menu bar: nothing lies lower than the table's lowest card row.
  const float stockY = std::max(std::floor(4 * G + h), cardAtBottom());
  // Half a card is taken off to get from the centre of the lowest card row to its lower edge; the
  // gap is the least margin.
  const float sideBottom = std::max(G, cardAtBottom() - h / 2);
  // The foundations lie on the centre line, so the player's piles end half a card and a gap below
  // it. With H = 800, h = 100 and G = 10 that is 400 - 50 - 10 = 340.
  const float sideTop = H / 2 - h / 2 - G;
  stocks_[kPlayer] = Deck::initWithPlayingCards(1);
  stocks_[kPlayer]->shuffle();
  stocks_[kPlayer]->setPosition(eng::Vec2(stockX, stockY));
  stocks_[kPlayer]->setTag(role::kStock);
  gameLayer_->addChild(stocks_[kPlayer]);
  wastes_[kPlayer] = MultiDeck::create();
  wastes_[kPlayer]->setPosition(eng::Vec2(stockX + P + G, stockY));
  wastes_[kPlayer]->setTag(role::kKlondikeWaste);
  gameLayer_->addChild(wastes_[kPlayer]);
  stocks_[kPlayer]->setContents(redealFeltName(redealsLeft_));
  reserves_[kPlayer] = makeStack(gameLayer_, eng::Rect(c + w / 4, sideBottom, w, sideTop - sideBottom), f,
                                 role::kStock, false);
  // The reserve is dealt before the columns; what both leave behind is the stock that the player
  // turns.
  dealInto(reserves_[kPlayer], stocks_[kPlayer], kReserveCards);

  // The computer's side is the player's turned about the table centre.
  stocks_[kComputer] = Deck::initWithPlayingCards(1);
  // Each side shuffles its own pack, so the two deals are independent of each other.
  stocks_[kComputer]->shuffle();
  stocks_[kComputer]->setPosition(eng::Vec2(W - stockX, H - stockY));
  stocks_[kComputer]->setTag(role::kSidePile);
  stocks_[kComputer]->setContents(redealFeltName(redealsLeft_));
  gameLayer_->addChild(stocks_[kComputer]);
  wastes_[kComputer] = MultiDeck::create();
  // This waste lies two pitches and a gap to the left of its stock, while the player's lies one
  // pitch and a gap to the right.
  wastes_[kComputer]->setPosition(eng::Vec2(W - stockX - 2 * P - G, H - stockY));
  wastes_[kComputer]->setTag(role::kKlondikeWaste);
  gameLayer_->addChild(wastes_[kComputer]);
  reserves_[kComputer] = makeStack(
      gameLayer_, eng::Rect(W - (c + w / 4), H / 2 + G + h / 2, w, H / 2 - 2 * G), f, role::kSidePile, true);
  dealInto(reserves_[kComputer], stocks_[kComputer], kReserveCards);
  for (MultiDeck* waste : wastes_) {
    waste->setShowMultiple(true);
    waste->showCount(false);
  }

  for (int i = 0; i < kFoundations; ++i) {
    Deck* foundation = Deck::create();
    foundation->setPosition(eng::Vec2(2 * P + w + i * P, H / 2));
    foundation->setTag(role::kFoundation);
    foundation->setContents("felt_a.png");
    // The first half of the foundations has its felt turned upside down, to face the computer's
    // side; cards of either side may go on any of them.
    if (i < kFoundations / 2) {
      if (eng::Sprite* felt = foundation->getContentsSprite()) felt->setRotation(kUpsideDown);
    }
    foundation->showCount(false);
    gameLayer_->addChild(foundation);
    foundations_[i] = foundation;
  }

  eng::Rect playerFrame(W / 2 - w / 2 - G, sideBottom, w, sideTop - sideBottom);
  for (int k = 0; k < kColumns; ++k) {
    Stack* column = makeStack(gameLayer_, playerFrame, f, role::kTableau, false);
    playerFrame.origin.x += P;
    column->setContents(kEmptyFelt);
    column->setDragsRuns(true);
    // The player's columns grow by one card from left to right, starting with a single card.
    dealInto(column, stocks_[kPlayer], k + 1);
    playerColumns_[k] = column;
  }
  // FIXME: these frames reach above the layer's top edge, so a long computer column is compressed only
  // once it passes the frame, off the screen.
  eng::Rect computerFrame(3 * w - G, H / 2 + G + h / 2, w, H / 2 - 2 * G);
  for (int k = 0; k < kColumns; ++k) {
    Stack* column = makeStack(gameLayer_, computerFrame, f, role::kSidePile, true);
    computerFrame.origin.x += P;
    column->setContents(kEmptyFelt);
    column->setDragsRuns(true);
    // The computer's columns shrink from left to right, which is the player's layout seen from
    // across the table. Both sides deal the same number of cards.
    dealInto(column, stocks_[kComputer], kColumns - k);
    computerColumns_[k] = column;
  }
  // Clears the verdict of an earlier game, which would otherwise end the new one at once.
  dead_ = false;
}

bool Zilch::isPlayerColumn(BitHolder* holder) const {
  for (Stack* column : playerColumns_) {
    if (column == holder) return true;
  }
  return false;
}

bool Zilch::isComputerColumn(BitHolder* holder) const {
  for (Stack* column : computerColumns_) {
    if (column == holder) return true;
  }
  return false;
}

// The foundations are left out because they belong to both sides; everything else of the
// computer's is listed here, so the player's rules can refuse it with one test.
bool Zilch::isComputerHolder(BitHolder* holder) const {
  return holder == reserves_[kComputer] || holder == stocks_[kComputer] || holder == wastes_[kComputer] ||
         isComputerColumn(holder);
}

bool Zilch::foundationTakes(Bit* bit, Deck* foundation) const {
  // A run is refused before its card is looked at, since foundations take one card at a time.
  return !isRun(bit) && rules::fitsFoundationUpInSuit(movingCard(bit), CardGame::getCard(foundation));
}

// The rule for drags and for runs: an empty column takes any card, and otherwise the top card must
// be face up.
bool Zilch::columnTakes(Bit* bit, Stack* column) {
  PlayingCard* top = CardGame::getCard(column);
  return !top || (top->isFaceUp() && rules::buildsDownAlternating(movingCard(bit), top));
}

// Stricter than columnTakes(): a tapped single card goes into an empty column only if it is a
// king, so a tap does not use up a free column by accident.
bool Zilch::columnTakesOnTap(PlayingCard* card, Stack* column) {
  return rules::fitsColumnAlternatingKingOnEmpty(card, CardGame::getCard(column));
}

// The lowest index wins when several foundations fit, as with an ace and two empty piles. The
// result is null when none fits.
Deck* Zilch::firstFoundationFor(PlayingCard* card) const {
  for (Deck* foundation : foundations_) {
    if (foundationTakes(card, foundation)) return foundation;
  }
  return nullptr;
}

bool Zilch::canBitMoveFrom(Bit* bit, BitHolder* from) {
  if (busy_ || isComputerHolder(from)) return false;
  if (auto* run = dynamic_cast<DraggedStack*>(bit)) {
    auto* first = dynamic_cast<Card*>(run->firstBit());
    // A run is judged by its first card alone; the order of the cards above it is not checked
    // here.
    return first && first->isFaceUp();
  }
  return true;
}

bool Zilch::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || !to) return false;
  // These piles must be turned away before the casts below, which go by class only: a stock is a
  // Deck like the foundations, and a reserve is a Stack like the columns.
  if (from == stocks_[kPlayer] || to == stocks_[kPlayer] || to == wastes_[kPlayer] ||
      to == reserves_[kPlayer]) {
    return false;
  }
  if (isComputerHolder(from) || isComputerHolder(to)) return false;
  if (auto* foundation = dynamic_cast<Deck*>(to)) return foundationTakes(bit, foundation);
  if (auto* column = dynamic_cast<Stack*>(to)) return columnTakes(bit, column);
  return false;
}

void Zilch::turnStock(int side) {
  turnStockOntoWaste(stocks_[side], wastes_[side], kTurnCount);
  deckDeal();
  endTurn();
}

bool Zilch::clickedBit(Bit* bit) {
  // Taps on the computer's cards are dropped here, because tapFor() itself does not ask whose card
  // it is given.
  if (!bit || busy_ || isComputerHolder(bit->getHolder())) return false;
  return tapFor(kPlayer, bit);
}

bool Zilch::tapFor(int side, Bit* bit) {
  BitHolder* from = bit->getHolder();
  // The stock comes first because its cards lie face down and would be refused by the face-up test
  // further on.
  if (from == stocks_[side]) {
    turnStock(side);
    return true;
  }
  const auto& columns = side == kPlayer ? playerColumns_ : computerColumns_;
  BitHolder* target = nullptr;
  if (isRun(bit)) {
    for (Stack* column : columns) {
      if (column == from) continue;
      // Each side needs its own test, since canBitMoveFromTo() refuses every pile of the
      // computer's.
      if (side == kPlayer ? canBitMoveFromTo(bit, from, column) : AIBitMoveFromTo(bit, from, column)) {
        target = column;
        break;
      }
    }
  } else {
    auto* card = dynamic_cast<PlayingCard*>(bit);
    if (!card || !card->isFaceUp()) return false;
    target = firstFoundationFor(card);
    // A foundation found above ends this loop before it starts, so columns are only the second
    // choice.
    for (int k = 0; k < kColumns && !target; ++k) {
      if (columns[k] != from && columnTakesOnTap(card, columns[k])) target = columns[k];
    }
  }
  return target && playAndRecord(this, bit, from, target);
}

void Zilch::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // This holds for any source, so a reserve has its next card turned up just like a column.
  turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

bool Zilch::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stocks_[kPlayer]) return false;
  return redeal();
}

bool Zilch::redeal() {
  Deck* stock = stocks_[kPlayer];
  MultiDeck* waste = wastes_[kPlayer];
  // The unlimited marker is compared first, so it passes whatever its numeric value is.
  if (redealsLeft_ != kUnlimitedRedeals && redealsLeft_ <= 0) return false;
  if (!stock->empty()) return false;

  bool playable = false;
  const auto& cards = waste->cards();
  // Looks only at the cards that will come to lie on top as the waste is turned again. If three
  // are turned at a time and the waste holds nine, those are positions 2, 5 and 8. This has to
  // happen before the waste is emptied below.
  for (int p = kTurnCount - 1; p < static_cast<int>(cards.size()) && !playable; p += kTurnCount) {
    for (Deck* foundation : foundations_)
      playable = playable || canBitMoveFromTo(cards[p], waste, foundation);
    for (Stack* column : playerColumns_) playable = playable || canBitMoveFromTo(cards[p], waste, column);
  }
  // The verdict is made afresh at each redeal, so a playable pass also clears an earlier hopeless
  // one.
  dead_ = !playable;

  turnWasteOverOntoStock(stock, waste);
  if (redealsLeft_ > 0) {
    --redealsLeft_;
    stock->setContents(redealFeltName(redealsLeft_));
  }
  endTurn();
  deckDeal();
  return true;
}

bool Zilch::AIBitMoveFrom(Bit* bit, BitHolder* from) {
  if (from == reserves_[kPlayer] || from == stocks_[kPlayer] || isPlayerColumn(from)) return false;
  if (auto* run = dynamic_cast<DraggedStack*>(bit)) {
    auto* first = dynamic_cast<Card*>(run->firstBit());
    return first && first->isFaceUp();
  }
  return true;
}

// The computer's counterpart of canBitMoveFromTo(). It ends in the same foundationTakes() and
// columnTakes(), so both sides build by the same rules.
bool Zilch::AIBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (!to || from == stocks_[kComputer] || to == stocks_[kComputer] || to == wastes_[kComputer]) return false;
  if (from == reserves_[kPlayer] || to == reserves_[kPlayer] || to == reserves_[kComputer]) return false;
  if (isPlayerColumn(from)) return false;
  if (auto* foundation = dynamic_cast<Deck*>(to)) return foundationTakes(bit, foundation);
  if (auto* column = dynamic_cast<Stack*>(to)) return columnTakes(bit, column);
  return false;
}

bool Zilch::AIClickedBit(Bit* bit) {
  return bit && tapFor(kComputer, bit);
}

bool Zilch::AIRedeal() {
  if (redealsLeft_ != kUnlimitedRedeals && redealsLeft_ <= 0) return false;
  if (!stocks_[kComputer]->empty()) return false;
  stocks_[kComputer]->addCardsNoPeeking(wastes_[kComputer]->removeAllCards());
  // The flip follows the transfer so that it acts on the cards just brought back. dead_ is left
  // alone, as it speaks only of the player's passes.
  stocks_[kComputer]->flip();
  deckDeal();
  return true;
}

// FIXME: a computer card that fits two equivalent columns can move between them every second, so the
// computer may never come to turn its stock; the move order follows the rules as they stand.
void Zilch::updateAI() {
  // The computer's moves never score for the player, whoever steps it.
  const bool wasComputerMove = computerMove_;
  computerMove_ = true;
  bool moved = false;
  // Moves are tried in a fixed order: reserve, waste, columns from the left, and last the stock.
  // The reserve leads because emptying it is part of clearing the side.
  if (auto* top = reserves_[kComputer]->topBit(); top && AIClickedBit(top)) {
    turnUpTopCard(reserves_[kComputer]);
    moved = true;
  }
  if (!moved) {
    if (Card* top = wastes_[kComputer]->topCard()) moved = AIClickedBit(top);
  }
  for (Stack* column : computerColumns_) {
    // One successful move ends the search, so the computer never plays twice in a single step.
    if (moved) break;
    if (Bit* top = column->topBit()) moved = AIClickedBit(top);
  }
  if (!moved) {
    // Reached only when no card could be played. An empty stock is refilled from the waste, and if
    // both are empty the step does nothing.
    if (Card* top = stocks_[kComputer]->topCard()) {
      AIClickedBit(top);
    } else if (!wastes_[kComputer]->empty()) {
      AIRedeal();
    }
  }
  // The former value is put back instead of false, so a caller that had already set the flag keeps
  // it.
  computerMove_ = wasComputerMove;
}

bool Zilch::undoActionFinished() {
  BrixGame::undoActionFinished();
  if (redealsLeft_ != kUnlimitedRedeals) {
    // Both stocks show the same count, so both felts are redrawn, after the base class has
    // finished the undo.
    for (Deck* stock : stocks_) stock->setContents(redealFeltName(redealsLeft_));
  }
  return true;
}

// The foundations mix cards of both packs and cannot tell who has finished, so a side counts as
// cleared when all its own piles are empty.
bool Zilch::sideIsCleared(int side) const {
  const auto& columns = side == kPlayer ? playerColumns_ : computerColumns_;
  for (Stack* column : columns) {
    if (!column->empty()) return false;
  }
  return stocks_[side]->empty() && wastes_[side]->empty() && reserves_[side]->empty();
}

// The player wins the race by clearing every card of the own pack onto the foundations.
Player* Zilch::checkForWinner() {
  return sideIsCleared(kPlayer) ? getPlayer(0) : nullptr;
}

// The game is over when the player's next pass could play nothing, or when the computer has cleared its
// side first.
bool Zilch::deckIsDead() {
  // The player's own cleared side is tested first, so a finished player does not lose to a
  // computer that has cleared its side as well.
  return dead_ || (!sideIsCleared(kPlayer) && sideIsCleared(kComputer));
}

namespace {
const bool registered = registerGame(kZilch, []() -> CardGame* { return new Zilch; });
}  // namespace
