/*
 * Looks for legal moves that would change the game and rates the position as having a real move, a
 * weak one or none. isThereAMove takes a snapshot of the holders, then tries single cards on
 * cards, runs, single cards in empty places and finally the stock; the canBitMove rules decide
 * what is legal, redundantMove and redundantRun what is pointless. The cards come back as a list,
 * while the verdict and the last foundation move found stay in the game's fields. playerHint runs
 * the same search and charges for its hints.
 */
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

// What the search needs of one holder, looked up once per search instead of once per pair.
struct HolderView {
  BitHolder* holder = nullptr;
  Stack* stack = nullptr;
  int tag = 0;
  // Stays null for a holder that is neither a stack nor a deck, so null alone does not prove an
  // empty place; phase 3 therefore asks empty() as well.
  Bit* top = nullptr;
  // The top card when it lies face up.
  Card* faceUpTop = nullptr;
  PlayingCard* topPlaying = nullptr;
  PlayingCard* second = nullptr;
};

HolderView viewOf(BitHolder* holder) {
  HolderView v;
  v.holder = holder;
  v.tag = holder->getTag();
  if (auto* stack = dynamic_cast<Stack*>(holder)) {
    v.stack = stack;
    v.top = stack->topBit();
  } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
    v.top = deck->topCard();
  }
  auto* card = dynamic_cast<Card*>(v.top);
  v.faceUpTop = card && card->isFaceUp() ? card : nullptr;
  v.topPlaying = dynamic_cast<PlayingCard*>(v.top);
  v.second = CardGame::getSecondCard(holder);
  return v;
}

}  // namespace

// The family tests the redundancy rules ask about, answered once per search.
struct CardGame::SearchKinds {
  bool golf = false;
  bool gaps = false;
  bool fortyThieves = false;
  // Lifts only the final same-rank test in redundantRun; runs to foundations and whole columns
  // into empty places stay redundant.
  bool runsNeverRedundant = false;

  explicit SearchKinds(const CardGame* game)
      : golf(isGameOfKind(game, GameKind::Golf)),
        gaps(isGameOfKind(game, GameKind::Gaps)),
        fortyThieves(isGameOfKind(game, GameKind::FortyThieves)),
        runsNeverRedundant(isGameOfKind(game, GameKind::Scorpion) ||
                           isGameOfKind(game, GameKind::RussianSolitaire)) {}
};

// Nothing here balances the retain, which keeps the one probe alive between searches. Being
// shared, it must be emptied after use.
DraggedStackTest* CardGame::probeRun() {
  // Shared by every search for the life of the program.
  static DraggedStackTest* probe = [] {
    DraggedStackTest* p = DraggedStackTest::create();
    p->retain();
    return p;
  }();
  return probe;
}

// A card with several targets is listed once, so playerHint charges for it once.
void CardGame::addHint(eng::RefVector<Bit>& list, Bit* card) {
  if (!list.contains(card)) list.pushBack(card);
}

// The card directly under the top, whichever way it faces: with 5 cards, index 3. Null for fewer
// than two cards.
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
  // Only the flag is reset; the source and target keep their old values and mean something only
  // while it is true.
  autoMoveAvailable_ = false;
  const SearchKinds kinds(this);
  const int n = BitHolder::getNumberBits();
  std::vector<HolderView> views;
  views.reserve(static_cast<size_t>(n));
  // A view's index is the holder's number, so i and j below can be stored directly as the
  // auto-move source and target.
  for (int i = 0; i < n; ++i) views.push_back(viewOf(BitHolder::getUndoBitFor(i)));
  auto noteFoundationMove = [this](int from, int to) {
    autoMoveAvailable_ = true;
    autoMoveSource_ = from;
    autoMoveTarget_ = to;
  };

  // Phase 1: single cards onto cards.
  bool found = false;
  for (int i = 0; i < n; ++i) {
    const HolderView& from = views[static_cast<size_t>(i)];
    Card* card = isSourceRole(from.tag) ? from.faceUpTop : nullptr;
    if (!card) continue;
    hintCard_ = card;
    if (!canBitMoveFrom(card, from.holder)) continue;
    for (int j = 0; j < n; ++j) {
      const HolderView& to = views[static_cast<size_t>(j)];
      if (j == i || !to.top) continue;
      if (!canBitMoveFromTo(card, from.holder, to.holder) || redundantMove(from.holder, to.holder, kinds))
        continue;
      addHint(result, card);
      found = true;
      if (to.tag == role::kFoundation) noteFoundationMove(i, j);
    }
  }
  int d = found ? verdict::kRealMove : verdict::kNoMove;

  // Phase 2: runs out of stacks that let runs be dragged.
  DraggedStackTest* probe = probeRun();
  for (int i = 0; i < n; ++i) {
    Stack* stack = views[static_cast<size_t>(i)].stack;
    if (!stack || !isSourceRole(views[static_cast<size_t>(i)].tag) || !stack->getDragsRuns()) continue;
    const eng::RefVector<Bit>& cards = stack->cards();
    for (int p = 0; p < static_cast<int>(cards.size()); ++p) {
      auto* first = dynamic_cast<Card*>(cards.at(static_cast<size_t>(p)));
      if (first) hintCard_ = first;
      // Runs start at a face-up card: the face-down part of a column is not worth a probe.
      if (!first || !first->isFaceUp()) continue;
      eng::RefVector<Bit> run;
      run.reserve(cards.size() - static_cast<size_t>(p));
      // The run is the card at p and all after it: in a column of 7, p = 4 gives cards 4, 5 and 6.
      for (size_t k = static_cast<size_t>(p); k < cards.size(); ++k) run.pushBack(cards.at(k));
      probe->setBits(run);
      if (canBitMoveFrom(probe, stack)) {
        for (int k = 0; k < n; ++k) {
          const HolderView& to = views[static_cast<size_t>(k)];
          if (k == i || !isTargetRole(to.tag)) continue;
          // Whether the run lands is asked for its first card alone, the one that would touch the
          // target. redundantRun turns foundations down, so moves there come only from the
          // single-card phases.
          if (!canBitMoveFromTo(first, stack, to.holder) || redundantRun(stack, p, to.holder, kinds))
            continue;
          addHint(result, first);
          d = verdict::kRealMove;
        }
      }
      probe->clearBits();
    }
  }

  // Phase 3: single cards into empty places.
  const bool everyEmptyPlaceCounts = kinds.gaps || kinds.fortyThieves;
  for (int i = 0; i < n; ++i) {
    const HolderView& from = views[static_cast<size_t>(i)];
    Card* card = isSourceRole(from.tag) ? from.faceUpTop : nullptr;
    if (!card) continue;
    hintCard_ = card;
    for (int j = 0; j < n; ++j) {
      const HolderView& to = views[static_cast<size_t>(j)];
      if (j == i || !isTargetRole(to.tag) || to.top || !to.holder->empty()) continue;
      if (!canBitMoveFromTo(card, from.holder, to.holder) || redundantMove(from.holder, to.holder, kinds))
        continue;
      addHint(result, card);
      // This phase never lowers a real verdict, but a weak one can still rise. From the Klondike
      // waste, a king into an empty tableau column is real, a 7 only weak unless every empty place
      // counts.
      if (d == verdict::kNoMove || d == verdict::kWeakMove) {
        const bool kingToColumn =
            from.topPlaying && from.topPlaying->rank() == serial::kKing && to.tag == role::kTableau;
        d = (kingToColumn || to.tag == role::kFoundation || everyEmptyPlaceCounts) ? verdict::kRealMove
                                                                                   : verdict::kWeakMove;
      }
      if (to.tag == role::kFoundation) noteFoundationMove(i, j);
    }
  }

  // Phase 4: the stock.
  if (d == verdict::kNoMove) {
    for (const HolderView& stock : views) {
      if (stock.tag != role::kStock || !stock.top) continue;
      addHint(result, stock.top);
      d = verdict::kWeakMove;
    }
  }

  hintCard_ = nullptr;
  if (d == verdict::kNoMove && canStillRedeal()) d = verdict::kWeakMove;
  // Comes after the redeal test so that a dead deck overrides it: weak becomes none, while a real
  // move stands. Hints already listed stay in the result.
  if (deckIsDead() && d != verdict::kRealMove) d = verdict::kNoMove;
  lastSearchResult_ = d;
  if (out) *out = d;
  return result;
}

// For callers outside a search: the kinds are worked out anew on each call, which isThereAMove
// avoids by passing its own.
bool CardGame::redundantMoveFrom(BitHolder* from, BitHolder* to) {
  return redundantMove(from, to, SearchKinds(this));
}

bool CardGame::redundantMoveFrom(Stack* from, int index, BitHolder* to) {
  return redundantRun(from, index, to, SearchKinds(this));
}

// Compares the card underneath the moving one (s) with the target's card (t): if the two are
// equivalent, the move gains nothing.
bool CardGame::redundantMove(BitHolder* from, BitHolder* to, const SearchKinds& kinds) {
  if (kinds.golf) return false;
  const int fromRole = from->getTag();
  const int toRole = to->getTag();
  if (fromRole == role::kCanfieldWaste || fromRole == role::kKlondikeWaste) return false;
  if (toRole == role::kFoundation || toRole == role::kFreeCell) return false;
  PlayingCard* s = getSecondCard(from);
  PlayingCard* t = getCard(to);
  if (!s && !t) return !kinds.gaps;
  if (!s || !t) return true;
  // A red 6 on the 7 of clubs gains nothing by going to the 7 of spades: same rank, same colour.
  if (gameStacksAlternateColors() && !gameStacksRegardlessOfSuit())
    return s->rank() == t->rank() && s->color() == t->color();
  if (kinds.fortyThieves && !foundationsBuildInSuit())
    return s->rank() == t->rank() && s->suit() == t->suit();
  // With foundations built in suit it matters which card is uncovered: moving a 6 from the 7 of
  // hearts to the 7 of spades counts, to another 7 of hearts it does not.
  if (foundationsBuildInSuit() && s->suit() != t->suit()) return false;
  return s->rank() == t->rank();
}

bool CardGame::redundantRun(Stack* from, int index, BitHolder* to, const SearchKinds& kinds) {
  if (to->getTag() == role::kFoundation) return true;
  auto* below =
      index > 0 ? dynamic_cast<PlayingCard*>(from->cards().at(static_cast<size_t>(index - 1))) : nullptr;
  auto* top = dynamic_cast<PlayingCard*>(getCard(to));
  if (!top) {
    // A whole column into an empty place gains nothing.
    return below == nullptr;
  }
  // Moving a whole column onto a card empties a place, so it counts; so does uncovering a
  // face-down card, tested next.
  if (!top->isFaceUp() || !below) return false;
  if (!below->isFaceUp()) return false;
  if (gameStacksAlternateColors() && !foundationsBuildInSuit())
    return below->rank() == top->rank() && below->color() == top->color();
  if (kinds.runsNeverRedundant) return false;
  // With index 3, below is the card at 2: if it and the target's top are both 9s, the run lies no
  // better than before.
  return below->rank() == top->rank();
}

// Costs are taken per hinted card, not per request: three hints are charged up to three times.
bool CardGame::playerHint() {
  eng::RefVector<Bit> hints = isThereAMove(nullptr);
  for (Bit* card : hints) {
    hintCard_ = card;
    featureSprite(card);
    if (scoreType() == kStandardScore) {
      // The strict comparison keeps a charge from taking a standard score to zero or below; the
      // other branch has no such floor.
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
  // From upright the angle goes to 4, then by -8 to -4, and RotateTo ends at exactly 0 so that no
  // tilt builds up.
  sprite->runAction(eng::Sequence::create(eng::EaseInOut::create(eng::RotateBy::create(0.1f, 4.0f), kRate),
                                          eng::EaseInOut::create(eng::RotateBy::create(0.2f, -8.0f), kRate),
                                          eng::EaseInOut::create(eng::RotateTo::create(0.1f, 0.0f), kRate),
                                          nullptr));
  if (auto* card = dynamic_cast<PlayingCard*>(sprite)) card->setRaiseDelay(kHintRaiseDelay);
}
