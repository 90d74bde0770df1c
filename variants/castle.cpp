/*
 * Deals and plays two one-pack solitaires with one set of methods; a run-time type test picks the
 * layout figures, the deal and the row-building rule. setUpBoard has to run first, because it
 * fills foundations_ and rows_, and the index lookups recognise a holder by comparing it with
 * those pointers. canBitMoveFrom and canBitMoveFromTo judge a move, while clickedBit picks a
 * target itself and hands the play to playAndRecord. The win test reads nothing but the
 * foundations' card counts.
 */
#include "variants/castle.h"

#include <cmath>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/off_table_deck.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
// The two games' figures.
struct CastleShape {
  int pitchDivisor;
  int rows;
  // The last row of the left wing.
  int lastLeftRow;
};
constexpr CastleShape kCastleShape{11, 8, 3};
constexpr CastleShape kFortressShape{14, 10, 4};
// The pitch of the width, unless the wing's rows would then reach under the menu bar: a wing of n rows
// is n card heights and 2n - 1 gaps tall.
float castlePitch(const eng::Node* layer, const CastleShape& shape) {
  const eng::Size size = layer->getContentSize();
  // lastLeftRow counts from zero, so the wing has one row more: 3 gives 4 rows and 7 gaps, 4 gives
  // 5 rows and 9 gaps.
  const int wingRows = shape.lastLeftRow + 1;
  return CardFigures::pitchForRows(size.width, shape.pitchDivisor, size.height - menuBarTopInLayer(layer),
                                   wingRows, 2 * wingRows - 1);
}

constexpr int kCastleRowCards = 6;
constexpr int kFortressRowCards = 5;
}  // namespace

Castle::Castle() {
  setNumberOfPlayers(1);
}

bool Castle::isFortress() const {
  // The answer depends on the finished object: during Castle's constructor this would be false
  // even for a Fortress, so the shape is read in setUpBoard and later.
  return dynamic_cast<const Fortress*>(this) != nullptr;
}

int Castle::rowCount() const {
  return isFortress() ? kFortressShape.rows : kCastleShape.rows;
}

void Castle::setUpBoard() {
  const CastleShape& shape = isFortress() ? kFortressShape : kCastleShape;
  const auto [W, H] = gameLayer_->getContentSize();
  const CardFigures pitch = CardFigures::onPitch(castlePitch(gameLayer_, shape));
  const float cw = pitch.width, ch = pitch.height, d = pitch.gap;
  const float rowStep = ch + 2 * d;
  pitch.applyCardSize();

  OffTableDeck deck(1);
  deck->faceup();

  int nextFoundation = 0;
  // Castle sets the aces out on the foundations as they come up in the deal.
  auto setOutAce = [&](Card* card) {
    if (isFortress() || static_cast<PlayingCard*>(card)->rank() != serial::kAce) return false;
    // Aces take the foundations from the top down in the order they turn up, so no foundation
    // belongs to a fixed suit. True tells the caller that the card is placed and must not go to a
    // row as well.
    foundations_[nextFoundation++]->addCard(card);
    return true;
  };

  for (int i = 0; i < kFoundations; ++i) {
    Deck* foundation = Deck::create();
    // The height is the middle of wing row i, whose frame has its lower edge at H - ch - d.
    // Fortress has a fifth row in each wing with no foundation beside it.
    foundation->setPosition(eng::Vec2(std::floor(W / 2), std::floor(H - ch / 2 - d) - i * rowStep));
    foundation->setTag(role::kFoundation);
    foundation->setContents("felt_a.png");
    foundation->showCount(false);
    gameLayer_->addChild(foundation);
    foundations_[i] = foundation;
  }

  const float wingWidth = W / 2 - d - cw;
  eng::Rect frame(std::floor(3 * d), std::floor(H - ch - d), wingWidth, ch);
  const float firstRowY = frame.origin.y;
  // One card width plus 14 steps fills the wing, so 15 cards fit at this spacing.
  const eng::Size spacing(std::floor((frame.size.width - cw) / kRowSpacingSteps), 0);
  for (int j = 0; j < shape.rows; ++j) {
    Stack* row = Stack::initWithStartPosAndSpacing(eng::Vec2(cw / 2, ch / 2), spacing);
    row->setFrame(frame);
    if (j == shape.lastLeftRow) {
      // The next row starts the right wing, back at the height of the first row.
      frame.origin = eng::Vec2(std::floor(W - 3 * d - wingWidth), firstRowY);
    } else {
      frame.origin.y -= rowStep;
    }
    row->setDragsRuns(false);
    row->setTag(role::kTableau);
    // The left wing fans towards the left edge.
    row->setMirrored(j <= shape.lastLeftRow);
    gameLayer_->addChild(row);
    rows_[j] = row;

    if (isFortress()) {
      // Rows 0 and 5 get six cards and the other eight get five: 12 + 40 uses up the pack of 52.
      const bool wingTop = j == 0 || j == shape.lastLeftRow + 1;
      for (int k = wingTop ? kCastleRowCards : kFortressRowCards; k > 0; --k)
        row->addBit(deck->removeTopCard());
    } else {
      // Counting the row's cards, not the cards drawn, keeps an ace from using up a place: 8 rows
      // of 6 plus 4 aces make 52.
      while (row->getCardCount() < kCastleRowCards) {
        Card* card = deck->removeTopCard();
        if (!setOutAce(card)) row->addBit(card);
      }
    }
  }
  // Once every row is full only aces can be left, and the pack may end in several of them: all go out.
  while (Card* last = deck->topCard()) {
    if (!setOutAce(last)) break;
    deck->removeTopCard();
  }
}

int Castle::foundationIndex(BitHolder* holder) const {
  for (int i = 0; i < kFoundations; ++i) {
    if (foundations_[i] == holder) return i;
  }
  return -1;
}

int Castle::rowIndex(BitHolder* holder) const {
  // Castle fills only 8 of the 10 slots; stopping at rowCount keeps a null holder from matching an
  // unused one.
  for (int j = 0; j < rowCount(); ++j) {
    if (rows_[j] == holder) return j;
  }
  return -1;
}

bool Castle::canBitMoveFrom(Bit* bit, BitHolder*) {
  return !busy_ && !isRun(bit);
}

bool Castle::canBitMoveFromTo(Bit* bit, BitHolder*, BitHolder* to) {
  if (busy_) return false;
  PlayingCard* card = movingCard(bit);
  if (foundationIndex(to) >= 0)
    return !isRun(bit) && rules::fitsFoundationUpInSuit(card, CardGame::getCard(to));
  if (rowIndex(to) >= 0) {
    PlayingCard* outer = CardGame::getCard(to);
    if (!outer) return true;
    // A seven of hearts goes on any eight in Castle, but only on the eight of hearts in Fortress.
    return isFortress() ? rules::buildsDownInSuit(card, outer) : rules::buildsDownAnySuit(card, outer);
  }
  return false;
}

bool Castle::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (!card || !card->isFaceUp()) return false;
  BitHolder* holder = card->getHolder();
  BitHolder* target = nullptr;
  // Foundations are tried before rows, and the first fit wins. Among rows the lowest index wins,
  // so an empty row 1 is chosen ahead of a matching card on row 5.
  for (Deck* foundation : foundations_) {
    if (rules::fitsFoundationUpInSuit(card, CardGame::getCard(foundation))) {
      target = foundation;
      break;
    }
  }
  for (int j = 0; j < rowCount() && !target; ++j) {
    if (rows_[j] != holder && canBitMoveFromTo(card, holder, rows_[j])) target = rows_[j];
  }
  if (!target) return false;
  return playAndRecord(this, card, holder, target);
}

void Castle::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (rowIndex(from) >= 0) {
    // The cast to Stack relies on rowIndex having found the holder among the rows. An emptied row
    // gives no card here and is skipped.
    if (auto* outer = dynamic_cast<Card*>(static_cast<Stack*>(from)->topBit())) outer->setFaceUpPretty(true);
  }
  CardGame::bitMovedFromTo(bit, from, to);
}

Player* Castle::checkForWinner() {
  for (Deck* foundation : foundations_) {
    if (foundation->getCardCount() < serial::kCardsPerSuit) return nullptr;
  }
  return getPlayer(0);
}

namespace {
// The constants exist for their initialisers, which register a factory for each game during static
// initialisation.
const bool registeredCastle = registerGame(kBeleagueredCastle, []() -> CardGame* { return new Castle; });
const bool registeredFortress = registerGame(kFortress, []() -> CardGame* { return new Fortress; });
}  // namespace
