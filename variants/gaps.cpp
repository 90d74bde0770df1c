/*
 * Runs a one-player patience on a grid of single-card decks, where a card may only enter an empty
 * cell that the card to its left calls for. setUpBoard deals the whole pack and then takes out the
 * aces to open the gaps. Drags and taps share the placing rule in canBitMoveFromTo, while
 * correctPrefix measures the finished part of a row for scoring, winning and re-dealing alike. The
 * deal leaves the stock empty, and actionForEmptyHolder uses it as the place where unfinished
 * cards are gathered and dealt out again.
 */
#include "variants/gaps.h"

#include <cmath>

#include "game/game_kinds.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "table/table_entry.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"

namespace {
constexpr const char* kTwoFelt = "felt_2.png";
}  // namespace

Gaps::Gaps() {
  setNumberOfPlayers(1);
}

void Gaps::setUpBoard() {
  const auto [W, H] = gameLayer_->getContentSize();
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float a = f.pitch, cw = f.width, ch = f.height, d = f.gap;
  f.applyCardSize();

  // Stock, spare and cells are created in this order to match the holder numbers 0, 1 and 2 onward
  // declared in the header.
  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  stock_->flip();
  stock_->setPosition(eng::Vec2(std::floor(d + cw / 2), cardAtBottom()));
  stock_->setContents(kTwoFelt);
  stock_->setTag(role::kStock);
  gameLayer_->addChild(stock_);

  // A holder the game never uses; it keeps the cells' numbers where the saved deals expect them.
  Deck* spare = Deck::create();
  spare->setTag(role::kExcluded);

  const float rowStartX = std::floor(d + cw);
  eng::Vec2 at(rowStartX, std::floor(H - ch / 2 - d));
  for (int i = 0; i < kCells; ++i) {
    Deck* cell = Deck::create();
    cell->setPosition(at);
    gameLayer_->addChild(cell);
    if (i % kColumns == 0) cell->setContents(kTwoFelt);
    Card* card = stock_->removeTopCard();
    cell->addCard(card);
    card->setFaceUp(true);
    // The value must stay equal to the index in cells_, because canBitMoveFromTo finds the left
    // neighbour from it. Cell 27, for example, is row 2, column 1, counting from zero.
    cell->setUserValue(i);
    cell->setTag(role::kTableau);
    cells_[i] = cell;
    at.x += a;
    if (i % kColumns == kColumns - 1) {
      at.y -= d + ch;
      at.x = rowStartX;
    }
  }

  // The aces leave the game, leaving four gaps.
  for (Deck* cell : cells_) {
    Card* card = cell->topCard();
    if (!card || static_cast<PlayingCard*>(card)->rank() != serial::kAce) continue;
    // Holds the card while the cell and its parent let go of it, so the pointer is still valid for
    // removeBitOrHolder.
    card->retain();
    cell->removeTopCard();
    card->removeFromParentAndCleanup(true);
    TarrowSolitaire::removeBitOrHolder(card);
    card->release();
  }

  redealsLeft_ = kStartRedeals;
  // A landscape layer hides the stock; fromMenuClick offers the same re-deal there.
  stock_->setVisible(W < H);
}

bool Gaps::canBitMoveFrom(Bit*, BitHolder*) {
  return !busy_;
}

bool Gaps::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_) return false;
  // Only the cells take cards; the unused holder is no cell although it is an empty deck.
  auto* cell = dynamic_cast<Deck*>(to);
  if (!cell || cell->getTag() != role::kTableau || !cell->empty()) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (!card) return false;
  const int u = cell->getUserValue();
  // Tested before cells_[u - 1] is read: cell 0 has no left neighbour, and cell 13 would wrongly
  // look at the end of the row above.
  if (u % kColumns == 0) return card->rank() == 2;
  PlayingCard* left = CardGame::getCard(cells_[u - 1]);
  // A gap to the right of a king or of another gap takes nothing.
  return left && left->rank() != serial::kKing && card->rank() == left->rank() + 1 &&
         card->suit() == left->suit();
}

bool Gaps::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (!card) return false;
  auto* from = dynamic_cast<Deck*>(card->getHolder());
  if (!from) return false;
  // A two may fit several gaps; the lowest-numbered cell wins, so the upper row comes first.
  for (Deck* target : cells_) {
    if (!canBitMoveFromTo(card, from, target)) continue;
    from->removeTopCard();
    target->addCard(card);
    bitMovedFromTo(card, from, target);
    return true;
  }
  return false;
}

void Gaps::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (from->getTag() == role::kTableau && to->getTag() == role::kTableau) score_ += kCellMovePoints;
  CardGame::bitMovedFromTo(bit, from, to);
  bool allComplete = true;
  for (int r = 0; r < kRows; ++r) allComplete = allComplete && isComplete(r);
  // Finishing with both re-deals unused adds 2 * 10000 points.
  if (allComplete) score_ += redealsLeft_ * kUnusedRedealBonus;
}

int Gaps::correctPrefix(int row) const {
  PlayingCard* two = CardGame::getCard(cells_[row * kColumns]);
  if (!two || two->rank() != 2) return 0;
  int length = 1;
  while (length < kColumns) {
    // With 2, 3, 4 and 6 of hearts in a row, the cell at length 3 should hold rank 2 + 3 = 5, so
    // the prefix is 3. A gap ends it too.
    PlayingCard* card = CardGame::getCard(cells_[row * kColumns + length]);
    if (!card || card->suit() != two->suit() || card->rank() != two->rank() + length) break;
    ++length;
  }
  return length;
}

// Two to king of one suit fill the first twelve cells; the last cell is the row's gap.
bool Gaps::isComplete(int row) const {
  return correctPrefix(row) >= kColumns - 1;
}

Player* Gaps::checkForWinner() {
  for (int r = 0; r < kRows; ++r) {
    if (!isComplete(r)) return nullptr;
  }
  return getPlayer(0);
}

bool Gaps::canStillRedeal() {
  return redealsLeft_ == kUnlimitedRedeals || redealsLeft_ > 0;
}

bool Gaps::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_) return false;
  deckDeal();
  if (redealsLeft_ == 0) return false;
  --redealsLeft_;
  stock_->setContents(redealFeltName(redealsLeft_));

  // Measured for all rows before any card is lifted, since correctPrefix reads the cells that the
  // next loop empties.
  std::array<int, kRows> prefix{};
  for (int r = 0; r < kRows; ++r) prefix[r] = correctPrefix(r);
  for (int i = 0; i < kCells; ++i) {
    if (i % kColumns < prefix[i / kColumns]) continue;
    if (Card* card = cells_[i]->removeTopCard()) stock_->addCard(card);
  }
  stock_->flip();
  if (dynamic_cast<Montana*>(this)) stock_->shuffle();
  stock_->faceup();

  // Each row keeps one gap right after its finished part (in the first column when it has none).
  for (int r = 0; r < kRows; ++r) {
    // A prefix of 3 leaves column 3 empty and fills columns 4 to 12. Over four rows that makes 48
    // places less the kept cards, exactly the number gathered.
    for (int c = prefix[r] + 1; c < kColumns; ++c) {
      Card* card = stock_->removeTopCard();
      if (!card) break;
      cells_[r * kColumns + c]->addCard(card);
    }
  }
  endTurn();
  return true;
}

bool Gaps::fromMenuClick(Bit* bit) {
  if (redealsLeft_ == 0 || !bit || bit->getTag() != kRedealButtonTag) return false;
  actionForEmptyHolder(stock_);
  return true;
}

void Gaps::showStock() {
  stock_->setContents(redealFeltName(redealsLeft_));
  const eng::Size layer = gameLayer_->getContentSize();
  stock_->setVisible(layer.width < layer.height);
}

bool Gaps::undoActionFinished() {
  BrixGame::undoActionFinished();
  // A negative count left by the base undo is replaced by the starting number before the picture
  // is chosen from it.
  if (redealsLeft_ < 0) redealsLeft_ = kStartRedeals;
  showStock();
  return true;
}

namespace {
const bool registeredGaps = registerGame(kGaps, []() -> CardGame* { return new Gaps; });
const bool registeredMontana = registerGame(kMontana, []() -> CardGame* { return new Montana; });
// The move search counts a lone card into a gap as useful in this family only.
const bool gapsKind = registerGameKind(
    GameKind::Gaps, [](const CardGame* game) { return dynamic_cast<const Gaps*>(game) != nullptr; });
}  // namespace
