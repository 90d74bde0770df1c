#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "game/brix_game.h"

class Bit;
class BitHolder;
class Card;
class Deck;
class DraggedStackTest;
class PlayingCard;
class Stack;

// Set to 1 when a state string named a holder or a serial that is not on the table.
extern int LOADERROR;

// Verdicts of the move search.
namespace verdict {
inline constexpr int kNoMove = 0;
inline constexpr int kRealMove = 1;
inline constexpr int kWeakMove = 2;
}  // namespace verdict

// The base of every solitaire: rule flags, scoring by holder roles, animated placement, the automatic
// move, the move search and hints, the state string and the saved game.
class CardGame : public BrixGame {
 public:
  static constexpr char kStandardScore = 's';
  static constexpr char kCashScore = '$';
  static constexpr int kUnlimitedRedeals = -1;
  static constexpr float kPlaceSettleDelay = 0.125f;
  static constexpr float kPlaceScaleSeconds = 0.1f;
  static constexpr float kPlaceSecondsPerCardWidth = 0.05f;
  static constexpr int kHintCost = 100;
  static constexpr int kCashHintCost = 5;
  static constexpr int kCashPerCard = 5;
  static constexpr int kHintRaiseDelay = 120;

  CardGame();
  ~CardGame() override;

  // Rule flags and operations added after the BrixGame hooks, in slot order.
  virtual bool gameCanAutoMove() { return false; }
  virtual bool canStillRedeal() { return true; }
  virtual bool gameStacksAlternateColors() { return true; }
  virtual char scoreType() { return kStandardScore; }
  virtual int multiplier() { return 1; }
  virtual bool foundationsBuildInSuit() { return false; }
  virtual bool gameStacksRegardlessOfSuit() { return false; }
  virtual eng::RefVector<Bit> isThereAMove(int* out);
  virtual void score(Bit* bit, BitHolder* from, BitHolder* to);
  virtual int turnOverCardCount() { return 1; }
  virtual int redeals() { return kUnlimitedRedeals; }

  void bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool animateAndPlaceBitFromTo(Bit* bit, BitHolder* from, BitHolder* to) override;
  bool animateAndPlaceBitFromTo(Bit* bit, BitHolder* from, BitHolder* to, bool animated);
  std::string stateString() override;
  void setStateString(const std::string& text) override;

  // Points for a move between two roles, before the multiplier (0 for pairs without points).
  static int standardPoints(int fromRole, int toRole);
  static int cashPoints(int fromRole, int toRole);

  // Sounds.
  static void deckDeal();

  // The top card of a stack or deck, or null.
  static PlayingCard* getCard(BitHolder* holder);
  // The y of the lowest card row in the game layer.
  float cardAtBottom();
  static void alignDeckWithStack(Deck* deck, Stack* stack);
  void completeAction0(eng::Node* node, Bit* bit);
  void completeAction1(eng::Node* node, BitHolder* holder);
  void completeAction2(eng::Node* node, BitHolder* holder, int z);
  void autoMove();

  // Move search helpers.
  bool redundantMoveFrom(BitHolder* from, BitHolder* to);
  bool redundantMoveFrom(Stack* from, int index, BitHolder* to);
  static PlayingCard* getSecondCard(BitHolder* holder);
  bool playerHint();
  void featureSprite(eng::Node* sprite);
  // The probe run shared by every search.
  static DraggedStackTest* probeRun();

  // State string pieces.
  static Bit* removeSerialNumber(int serial, eng::RefVector<Bit>& list);
  static constexpr int kStateHeaderLength = 2;
  static constexpr int kStateRecordLength = 9;
  // True when the text is a complete position of the table as it stands: well formed, every record
  // naming a holder of the state string, and exactly the cards now on the table (same serials, same
  // counts). Changes nothing.
  bool stateStringFitsTable(const std::string& text);

  // The saved game. Stored values past these bounds are refused when loading.
  static constexpr int kMaxSavedTurns = 1000000;
  static constexpr int kMaxTurnCount = 100000000;
  static constexpr int kMaxScore = 1000000000;
  bool saveGame();
  bool loadGame();
  static bool isSavingOrLoading();

  void hideAllCards();
  void showAllCards();
  // Sheets (frame list, texture) of a face-set choice.
  static std::vector<std::pair<std::string, std::string>> sheetsForFaceSet(int choice);

  Bit* getHintCard() const { return hintCard_; }
  int getRedealsLeft() const { return redealsLeft_; }
  void setRedealsLeft(int n) { redealsLeft_ = n; }
  int getAutoMoveSource() const { return autoMoveSource_; }
  int getAutoMoveTarget() const { return autoMoveTarget_; }
  int getLastSearchResult() const { return lastSearchResult_; }
  bool isMirrored() const { return mirrored_; }
  bool isAutoMoveAvailable() const { return autoMoveAvailable_; }
  int getHiddenFaceSet() const { return hiddenFaceSet_; }
  bool areCardsHidden() const { return cardsHidden_; }
  bool isBusy() const { return busy_; }

 protected:
  // Adds a card to the result list unless it is there already.
  static void addHint(eng::RefVector<Bit>& list, Bit* card);
  struct SearchKinds;
  bool redundantMove(BitHolder* from, BitHolder* to, const SearchKinds& kinds);
  bool redundantRun(Stack* from, int index, BitHolder* to, const SearchKinds& kinds);

  Bit* hintCard_ = nullptr;
  int redealsLeft_ = 0;
  int autoMoveSource_ = 0;
  int autoMoveTarget_ = 0;
  int lastSearchResult_ = 0;
  bool mirrored_ = false;
  bool autoMoveAvailable_ = false;
  int hiddenFaceSet_ = 0;
  bool cardsHidden_ = false;
  bool busy_ = false;
};
