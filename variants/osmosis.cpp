/*
 * Deals the Osmosis table, judges its moves and turns its waste back over. setUpBoard has to run
 * first, since it creates the piles and takes the base suit and rank from the first card dealt to
 * a row. Taps and the dead-game test in redeal both ask canBitMoveFromTo, so the rule for a row
 * lives in one place. The by-the-book game shares this code and differs through its turn and
 * redeal counts and through referenceRow.
 */
#include "variants/osmosis.h"

#include <cmath>

#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "table/table_entry.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"

namespace {
constexpr const char* kEmptyFelt = "felt_02.png";
}  // namespace

Osmosis::Osmosis() {
  setNumberOfPlayers(1);
}

// The creation order fixes the holder numbers: stock 0, waste 1, reserves 2 to 5, rows 6 to 9. The
// stock is created first but joins the layer last, once the deal has taken seventeen cards from
// it.
void Osmosis::setUpBoard() {
  const float W = gameLayer_->getContentSize().width;
  // The rows are centred in the part of the layer above the menu bar.
  const float base = menuBarTopInLayer(gameLayer_);
  const float H = gameLayer_->getContentSize().height - base;
  float R = std::floor(H / kRowPitchDivisor);
  float h = std::round(kCardHeightOfPitch * R);
  float w = std::round(kCardWidthOfHeight * h);
  const float P = std::floor(W / kColumnPitchDivisor);
  // On a tall screen the card the height allows is wider than a column: the column then sets the card,
  // and the rows come closer to match, so that reserves, stock and rows stay apart and on the screen.
  if (w > kCardHeightOfPitch * P) {
    // With W = 400 and H = 800 the height asks for a card 96 wide, but P is 40, so the width
    // becomes 36, the height 54 and the row pitch 60.
    w = std::round(kCardHeightOfPitch * P);
    h = std::round(w / kCardWidthOfHeight);
    R = std::floor(h / kCardHeightOfPitch);
  }
  Card::setCardSize(eng::Size(w, h));
  const float g = std::floor((P - w) / 2);
  const float lowY = base + std::floor(H / 2 - 1.5f * h);

  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  const float stockX = w + g + (turnOverCardCount() == 1 ? P : 0);
  stock_->setPosition(eng::Vec2(stockX, lowY + 3 * R));
  stock_->setTag(role::kStock);

  waste_ = MultiDeck::create();
  waste_->setPosition(eng::Vec2(stockX, lowY + 2 * R));
  waste_->setTag(role::kKlondikeWaste);
  gameLayer_->addChild(waste_);
  waste_->setShowMultiple(turnOverCardCount() > 1);
  waste_->showCount(false);

  const bool counts = TarrowSolitaire::pref_getPreference(prefShowCounts);
  for (int i = 0; i < kReserves; ++i) {
    Deck* reserve = Deck::create();
    reserve->setPosition(eng::Vec2(2 * P + w + g, lowY + i * R));
    reserve->setTag(role::kTableau);
    reserve->setContents(kEmptyFelt);
    reserve->showCount(counts);
    gameLayer_->addChild(reserve);
    for (int k = 0; k < kCardsPerReserve; ++k) reserve->addCard(stock_->removeTopCard());
    reserve->topCard()->setFaceUp(true);
    reserves_[i] = reserve;
  }

  // The lowest frame starts 2h below the middle and its first card is centred h/2 inside it, which
  // lines the row up with the reserve at lowY. The fan step is about half a card: w = 36 gives 144
  // / 8 = 18, so nine cards fill the frame exactly.
  eng::Rect frame(std::floor(kRowLeftOfWidth * W), base + H / 2 - 2 * h, kRowFanWidthInCards * w, h);
  const eng::Size spacing(std::floor((kRowFanWidthInCards * w - w) / kRowFanSteps), 0);
  for (int i = 0; i < kRows; ++i) {
    Stack* row = Stack::initWithStartPosAndSpacing(eng::Vec2(w / 2, h / 2), spacing);
    row->setFrame(frame);
    frame.origin.y += R;
    row->setContents(kEmptyFelt);
    row->setDragsRuns(true);
    row->setTag(role::kFoundation);
    gameLayer_->addChild(row);
    rows_[i] = row;
  }

  auto* first = static_cast<PlayingCard*>(stock_->removeTopCard());
  rows_[kFirstRow]->addBit(first);
  first->setFaceUp(true);
  baseSuit_ = first->suit();
  baseRank_ = first->rank();

  gameLayer_->addChild(stock_);
  redealsLeft_ = redeals();
  showRedeals();
  dead_ = false;
}

void Osmosis::showRedeals() {
  stock_->setContents(redealFeltName(redealsLeft_));
}

// Meant for rows below the first: by the book, row 3 would give 4, which is outside rows_.
// canBitMoveFromTo settles the first row before it asks.
int Osmosis::referenceRow(int row) const {
  return dynamic_cast<const OsmosisByTheBook*>(this) ? row + 1 : kFirstRow;
}

int Osmosis::rowIndex(BitHolder* holder) const {
  for (int i = 0; i < kRows; ++i) {
    if (rows_[i] == holder) return i;
  }
  return -1;
}

// The unchecked cast relies on canBitMoveFromTo admitting nothing but a PlayingCard to a row.
bool Osmosis::rowHoldsRank(int row, int rank) const {
  for (Bit* bit : rows_[row]->cards()) {
    if (static_cast<PlayingCard*>(bit)->rank() == rank) return true;
  }
  return false;
}

bool Osmosis::canBitMoveFrom(Bit* bit, BitHolder* from) {
  if (busy_ || !bit || dynamic_cast<DraggedStack*>(bit)) return false;
  // Rows carry the foundation tag, so a card laid on one stays there.
  return !from || from->getTag() != role::kFoundation;
}

bool Osmosis::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  // Cards move only from the reserves and the waste.
  if (!card || !dynamic_cast<Deck*>(from)) return false;
  const int row = rowIndex(to);
  if (row < 0) return false;
  if (row == kFirstRow) return card->suit() == baseSuit_;
  // With the 7 of hearts as base, the 9 of spades can join a spade row 2 only once the 9 of hearts
  // lies in row 3. An empty row needs the base rank in its reference row too, so by the book the
  // rows open from the top down.
  if (!rowHoldsRank(referenceRow(row), card->rank())) return false;
  PlayingCard* top = CardGame::getCard(rows_[row]);
  return top ? card->suit() == top->suit() : card->rank() == baseRank_;
}

bool Osmosis::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<Card*>(bit);
  if (!card) return false;
  BitHolder* from = card->getHolder();
  if (from == stock_) {
    turnStockOntoWaste(stock_, waste_, turnOverCardCount());
    deckDeal();
    endTurn();
    return true;
  }
  auto* source = dynamic_cast<Deck*>(from);
  if (!source || !card->isFaceUp()) return false;
  // Going down from the first row, a card of the base rank opens the highest empty row that takes
  // it.
  for (int row = kFirstRow; row >= 0; --row) {
    if (!canBitMoveFromTo(card, source, rows_[row])) continue;
    animateAndPlaceBitFromTo(card, source, rows_[row]);
    if (Card* next = source->topCard()) next->setFaceUp(true);
    bitMovedFromTo(card, source, rows_[row]);
    return true;
  }
  return false;
}

void Osmosis::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // The uncovered card is turned up before CardGame handles the move.
  if (auto* top = dynamic_cast<Card*>(CardGame::getCard(from))) top->setFaceUpPretty(true);
  CardGame::bitMovedFromTo(bit, from, to);
}

bool Osmosis::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_) return false;
  return redeal();
}

bool Osmosis::redeal() {
  // Unlimited is stored as -1, so it is tested apart from the counts that have run out; the
  // countdown below leaves it alone for the same reason.
  if (redealsLeft_ != kUnlimitedRedeals && redealsLeft_ <= 0) return false;
  if (!stock_->empty()) return false;

  // The game is dead when no card that will show on the waste during the next pass could be played.
  const int t = turnOverCardCount();
  const auto& waste = waste_->cards();
  bool playable = false;
  // Looks at the last card of each full turn: with t = 3 and nine waste cards, indices 2, 5 and 8.
  // This has to happen before the waste is turned over, which empties it.
  for (int p = t - 1; p < static_cast<int>(waste.size()) && !playable; p += t) {
    Card* card = waste[p];
    for (Deck* reserve : reserves_) playable = playable || canBitMoveFromTo(card, waste_, reserve);
    for (Stack* row : rows_) playable = playable || canBitMoveFromTo(card, waste_, row);
  }
  dead_ = !playable;

  turnWasteOverOntoStock(stock_, waste_);
  if (redealsLeft_ > 0) {
    --redealsLeft_;
    showRedeals();
  }
  endTurn();
  deckDeal();
  return true;
}

// Unlike redeal, this does not need an empty stock: it tells whether another pass is still to
// come, not whether one can start now.
bool Osmosis::canStillRedeal() {
  if (stock_->empty() && waste_->empty()) return false;
  return redealsLeft_ > 0 || redealsLeft_ == kUnlimitedRedeals;
}

bool Osmosis::undoActionFinished() {
  BrixGame::undoActionFinished();
  // The base suit and rank are read again from the first row's opening card once the undo is done;
  // an empty row leaves them as they were.
  if (auto* first = dynamic_cast<PlayingCard*>(
          rows_[kFirstRow]->cards().empty() ? nullptr : rows_[kFirstRow]->cards()[0])) {
    baseSuit_ = first->suit();
    baseRank_ = first->rank();
  }
  return true;
}

Player* Osmosis::checkForWinner() {
  // Counting is enough, because the drop rule keeps each row to a single suit.
  for (Stack* row : rows_) {
    if (row->getCardCount() < serial::kCardsPerSuit) return nullptr;
  }
  return getPlayer(0);
}

namespace {
// Initialising these constants registers the two factories, each of which builds a new game per
// call.
const bool registeredOsmosis = registerGame(kOsmosis, []() -> CardGame* { return new Osmosis; });
const bool registeredBook =
    registerGame(kOsmosisByTheBook, []() -> CardGame* { return new OsmosisByTheBook; });
}  // namespace
