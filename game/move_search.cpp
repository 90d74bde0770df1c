#include <vector>

#include "game/card_game.h"
#include "game/game_kinds.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"

namespace {

bool isSourceRole(int tag) {
  return tag != role::kFoundation && tag != role::kFreeCell && tag != role::kExcluded;
}
bool isTargetRole(int tag) {
  return tag != role::kFreeCell && tag != role::kExcluded;
}

Card* faceUpTop(BitHolder* holder);

// The card a source holder offers to the search: its face-up top card, when it may be a source at all.
Card* offeredCard(BitHolder* holder) {
  return isSourceRole(holder->getTag()) ? faceUpTop(holder) : nullptr;
}

// The top card of a holder when it lies face up, else null.
Card* faceUpTop(BitHolder* holder) {
  auto* card = dynamic_cast<Card*>(CardGame::getCard(holder));
  if (!card) {
    // Holders of plain cards (not playing cards) still offer their top piece.
    if (auto* stack = dynamic_cast<Stack*>(holder)) card = dynamic_cast<Card*>(stack->topBit());
    if (auto* deck = dynamic_cast<Deck*>(holder)) card = deck->topCard();
  }
  return card && card->isFaceUp() ? card : nullptr;
}

bool hasTopCard(BitHolder* holder) {
  if (auto* stack = dynamic_cast<Stack*>(holder)) return stack->topBit() != nullptr;
  if (auto* deck = dynamic_cast<Deck*>(holder)) return deck->topCard() != nullptr;
  return false;
}

}  // namespace

DraggedStackTest* CardGame::probeRun() {
  // Shared by every search for the life of the program.
  static DraggedStackTest* probe = [] {
    DraggedStackTest* p = DraggedStackTest::create();
    p->retain();
    return p;
  }();
  return probe;
}

void CardGame::addHint(eng::RefVector<Bit>& list, Bit* card) {
  if (!list.contains(card)) list.pushBack(card);
}

PlayingCard* CardGame::getSecondCard(BitHolder* holder) {
  if (auto* stack = dynamic_cast<Stack*>(holder)) {
    const int n = stack->getCardCount();
    return n < 2 ? nullptr : dynamic_cast<PlayingCard*>(stack->cards().at(static_cast<size_t>(n - 2)));
  }
  if (auto* deck = dynamic_cast<Deck*>(holder)) {
    const int n = deck->getCardCount();
    return n < 2 ? nullptr : dynamic_cast<PlayingCard*>(deck->cards().at(static_cast<size_t>(n - 2)));
  }
  return nullptr;
}

eng::RefVector<Bit> CardGame::isThereAMove(int* out) {
  eng::RefVector<Bit> result;
  autoMoveAvailable_ = false;
  const int n = BitHolder::getNumberBits();
  std::vector<BitHolder*> holders(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) holders[static_cast<size_t>(i)] = BitHolder::getUndoBitFor(i);

  // Phase 1: single cards onto cards.
  bool found = false;
  for (int i = 0; i < n; ++i) {
    BitHolder* from = holders[static_cast<size_t>(i)];
    Card* card = offeredCard(from);
    if (!card) continue;
    hintCard_ = card;
    if (!canBitMoveFrom(card, from)) continue;
    for (int j = 0; j < n; ++j) {
      BitHolder* to = holders[static_cast<size_t>(j)];
      if (j == i || !hasTopCard(to)) continue;
      if (!canBitMoveFromTo(card, from, to) || redundantMoveFrom(from, to)) continue;
      addHint(result, card);
      found = true;
      if (to->getTag() == role::kFoundation) {
        autoMoveAvailable_ = true;
        autoMoveSource_ = i;
        autoMoveTarget_ = j;
      }
    }
  }
  int d = found ? verdict::kRealMove : verdict::kNoMove;

  // Phase 2: runs out of stacks that let runs be dragged.
  DraggedStackTest* probe = probeRun();
  for (int i = 0; i < n; ++i) {
    auto* stack = dynamic_cast<Stack*>(holders[static_cast<size_t>(i)]);
    if (!stack || !isSourceRole(stack->getTag()) || !stack->getDragsRuns()) continue;
    const eng::RefVector<Bit> cards = stack->cards();
    for (int p = 0; p < static_cast<int>(cards.size()); ++p) {
      eng::RefVector<Bit> run;
      for (size_t k = static_cast<size_t>(p); k < cards.size(); ++k) run.pushBack(cards.at(k));
      probe->setBits(run);
      auto* first = dynamic_cast<Card*>(cards.at(static_cast<size_t>(p)));
      if (first) hintCard_ = first;
      if (canBitMoveFrom(probe, stack) && first && first->isFaceUp()) {
        for (int k = 0; k < n; ++k) {
          BitHolder* to = holders[static_cast<size_t>(k)];
          if (k == i || !isTargetRole(to->getTag())) continue;
          if (!canBitMoveFromTo(first, stack, to) || redundantMoveFrom(stack, p, to)) continue;
          addHint(result, first);
          d = verdict::kRealMove;
        }
      }
      probe->clearBits();
    }
  }

  // Phase 3: single cards into empty places.
  const bool everyEmptyPlaceCounts =
      isGameOfKind(this, GameKind::Gaps) || isGameOfKind(this, GameKind::FortyThieves);
  for (int i = 0; i < n; ++i) {
    BitHolder* from = holders[static_cast<size_t>(i)];
    Card* card = offeredCard(from);
    if (!card) continue;
    hintCard_ = card;
    for (int j = 0; j < n; ++j) {
      BitHolder* to = holders[static_cast<size_t>(j)];
      if (j == i || !isTargetRole(to->getTag()) || hasTopCard(to) || !to->empty()) continue;
      if (!canBitMoveFromTo(card, from, to) || redundantMoveFrom(from, to)) continue;
      addHint(result, card);
      if (d == verdict::kNoMove || d == verdict::kWeakMove) {
        auto* playing = dynamic_cast<PlayingCard*>(card);
        const bool kingToColumn =
            playing && playing->rank() == serial::kKing && to->getTag() == role::kTableau;
        d = (kingToColumn || to->getTag() == role::kFoundation || everyEmptyPlaceCounts) ? verdict::kRealMove
                                                                                         : verdict::kWeakMove;
      }
      if (to->getTag() == role::kFoundation) {
        autoMoveAvailable_ = true;
        autoMoveSource_ = i;
        autoMoveTarget_ = j;
      }
    }
  }

  // Phase 4: the stock.
  if (d == verdict::kNoMove) {
    for (int i = 0; i < n; ++i) {
      BitHolder* stock = holders[static_cast<size_t>(i)];
      if (stock->getTag() != role::kStock) continue;
      Bit* top = nullptr;
      if (auto* deck = dynamic_cast<Deck*>(stock)) top = deck->topCard();
      if (auto* stack = dynamic_cast<Stack*>(stock)) top = stack->topBit();
      if (!top) continue;
      addHint(result, top);
      d = verdict::kWeakMove;
    }
  }

  hintCard_ = nullptr;
  if (d == verdict::kNoMove && canStillRedeal()) d = verdict::kWeakMove;
  if (deckIsDead() && d != verdict::kRealMove) d = verdict::kNoMove;
  lastSearchResult_ = d;
  if (out) *out = d;
  return result;
}

bool CardGame::redundantMoveFrom(BitHolder* from, BitHolder* to) {
  if (isGameOfKind(this, GameKind::Golf)) return false;
  const int fromRole = from->getTag();
  const int toRole = to->getTag();
  if (fromRole == role::kCanfieldWaste || fromRole == role::kKlondikeWaste) return false;
  if (toRole == role::kFoundation || toRole == role::kFreeCell) return false;
  PlayingCard* s = getSecondCard(from);
  PlayingCard* t = getCard(to);
  if (!s && !t) return !isGameOfKind(this, GameKind::Gaps);
  if (!s || !t) return true;
  if (gameStacksAlternateColors() && !gameStacksRegardlessOfSuit())
    return s->rank() == t->rank() && s->color() == t->color();
  if (isGameOfKind(this, GameKind::FortyThieves) && !foundationsBuildInSuit())
    return s->rank() == t->rank() && s->suit() == t->suit();
  if (foundationsBuildInSuit() && s->suit() != t->suit()) return false;
  return s->rank() == t->rank();
}

bool CardGame::redundantMoveFrom(Stack* from, int index, BitHolder* to) {
  if (to->getTag() == role::kFoundation) return true;
  auto* below =
      index > 0 ? dynamic_cast<PlayingCard*>(from->cards().at(static_cast<size_t>(index - 1))) : nullptr;
  auto* top = dynamic_cast<PlayingCard*>(getCard(to));
  if (!top) {
    // A whole column into an empty place gains nothing.
    return below == nullptr;
  }
  if (!top->isFaceUp() || !below) return false;
  if (!below->isFaceUp()) return false;
  if (gameStacksAlternateColors() && !foundationsBuildInSuit())
    return below->rank() == top->rank() && below->color() == top->color();
  if (isGameOfKind(this, GameKind::Scorpion) || isGameOfKind(this, GameKind::RussianSolitaire)) return false;
  return below->rank() == top->rank();
}

bool CardGame::playerHint() {
  eng::RefVector<Bit> hints = isThereAMove(nullptr);
  for (Bit* card : hints) {
    hintCard_ = card;
    featureSprite(card);
    if (scoreType() == kStandardScore) {
      if (score_ > kHintCost) score_ -= kHintCost;
    } else {
      score_ -= kCashHintCost;
    }
  }
  hintCard_ = nullptr;
  return !hints.empty();
}

void CardGame::featureSprite(eng::Node* sprite) {
  if (!sprite || sprite->getNumberOfRunningActions() > 0) return;
  constexpr float kRate = 2.0f;
  sprite->runAction(eng::Sequence::create(eng::EaseInOut::create(eng::RotateBy::create(0.1f, 4.0f), kRate),
                                          eng::EaseInOut::create(eng::RotateBy::create(0.2f, -8.0f), kRate),
                                          eng::EaseInOut::create(eng::RotateTo::create(0.1f, 0.0f), kRate),
                                          nullptr));
  if (auto* card = dynamic_cast<PlayingCard*>(sprite)) card->setRaiseDelay(kHintRaiseDelay);
}
