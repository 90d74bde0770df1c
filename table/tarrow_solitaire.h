#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/tw_games.h"
#include "table/preferences.h"

class Bit;
class BitHolder;
class CardGame;
class MenuBit;
class MenuController;
class Parse;

// The visible height, kept by the table layer and read by the column layout.
extern float YREZ;

// The one table screen: it owns the game in play and everything on the table around it. One class,
// split into files by concern (table_core.cpp, preferences.cpp, game_start.cpp, ...).
class TarrowSolitaire : public eng::Layer {
 public:
  static constexpr int kNoTouchTag = 11;
  static constexpr float kInitialBarHeight = 64.0f;

  ~TarrowSolitaire() override;

  // A table layer with only what the game layers need: instance, visible height, preferences and face
  // set. Used headless by the tests; the full initialisation builds on it.
  static TarrowSolitaire* createCore();
  bool initCore();

  static TarrowSolitaire* instance();
  static float getTimeMultiplier();
  static void setTimeMultiplier(float m);

  // The touchable list, newest first; each entry retained.
  static void addBitOrHolder(eng::Node* node);
  static void removeBitOrHolder(eng::Node* node);
  static eng::RefVector<eng::Node> getBitList();
  static bool isTouchable(eng::Node* node);
  // Whether any card of a registered stack or deck still runs actions.
  static bool anyMoves();

  // Preferences.
  static void pref_initPreferences();
  static bool pref_getPreference(TWPrefernce p);
  static void pref_setPreference(TWPrefernce p, bool on);
  static void pref_writePreferences();
  static bool pref_changed();
  int getDeck() const { return deckChoice_; }
  bool selectDeck(int choice);
  // The current face-set choice, or the default when no table exists.
  static int currentDeckChoice();
  static bool isInitialising();
  // The full initialisation keeps this set until the first game has been restored or dealt.
  void setInitialising(bool on) { initialising_ = on; }
  // Whether the table was portrait at the last game start (false with no table).
  static bool isPortraitTable();
  static float barHeight();

  // Called by the game at the end of every turn.
  void endTurn();
  // Refreshes the play indicators from the move search.
  void updateCanPlay();
  // Abandons the current drag, returning the piece to its holder.
  void killTouchEvents();
  void clearTouchState();

  // Builds, deals and starts a game, replacing the one in play.
  void reallyStartGame(TWGames index);
  // Destroys the game in play with its layer, holders and cards (no save).
  void closeGame();
  static const char* getHumanNameForGame(int index);
  static const char* getLoggingNameForGame(int index);

  CardGame* getCurrentGame() const { return currentGame_; }
  TWGames getCurrentIndex() const { return currentIndex_; }
  bool getCanPlay() const { return canPlay_; }
  int getMoveCounter() const { return moveCounter_; }
  void setMoveCounter(int n) { moveCounter_ = n; }
  int getGameSeconds() const { return gameSeconds_; }
  bool isGameTimerRunning() const { return gameTimerRunning_; }
  bool isPortrait() const { return portrait_; }
  bool isWinPending() const { return winPending_; }

  // Touch state, for the touch code.
  Bit* getCurrentPiece() const { return currentPiece_; }
  BitHolder* getSourceHolder() const { return sourceHolder_; }
  BitHolder* getHighlightedHolder() const { return highlightedHolder_; }

  // The user-interface marker: while set, only what was registered after it can be touched.
  static eng::Node* getUserInterfaceMarker();
  static void setUserInterfaceMarker(eng::Node* marker);

 protected:
  TarrowSolitaire() = default;
  // The part of a game start that tears down the old game's cards and holders.
  void tearDownGame();

  // Fields, grouped by concern.
  MenuController* menuController_ = nullptr;
  eng::Vec2 touchDownPoint_;
  Bit* currentPiece_ = nullptr;
  bool bannerPending_ = false;
  bool interstitialLoadPending_ = false;
  BitHolder* sourceHolder_ = nullptr;
  eng::Node* homeParent_ = nullptr;
  eng::Vec2 homePosition_;
  bool dragged_ = false;
  BitHolder* highlightedHolder_ = nullptr;
  bool canPlay_ = false;
  CardGame* currentGame_ = nullptr;
  TWGames currentIndex_ = kKlondike1Card;
  int pendingIndex_ = 0;
  // The menu-bar pieces (bar background, top bar background, menu, restart, re-deal, automatic move,
  // score panel, scale, hint, undo, challenge, challenge restart).
  std::array<MenuBit*, 12> menuBar_{};
  eng::Node* scoreLabel_ = nullptr;
  eng::Node* movesLabel_ = nullptr;
  eng::Node* messageBoxRoot_ = nullptr;
  eng::Node* textBoxRoot_ = nullptr;
  eng::Node* wallpaper_ = nullptr;
  eng::Node* wallpaper2_ = nullptr;
  bool wallpaperPrepared_ = false;
  int animationFrame_ = 0;
  int deckChoice_ = kDefaultDeckChoice;
  int tableScale_ = kDefaultTableScale;
  bool forestFramesLoaded_ = false;
  bool flyFramesLoaded_ = false;
  bool initialising_ = true;
  bool controlKeyHeld_ = false;
  bool adsStarted_ = false;
  bool tablet_ = false;
  bool notch_ = false;
  bool tabletKnown_ = false;
  bool notchKnown_ = false;
  bool portrait_ = false;
  Parse* parse_ = nullptr;
  bool challengeAvailable_ = false;
  int challengeIndex_ = 0;
  int moveCounter_ = 0;
  bool challenge_ = false;
  std::array<bool, kNumberOfGames> firstOffer_{};
  int secondsSinceInterstitial_ = 0;
  int gameSeconds_ = 0;
  bool gameTimerRunning_ = false;
  int bannerHeight_ = 0;
  eng::Node* rendererListener_ = nullptr;
  bool winnableRequest_ = false;
  bool winnableDeal_ = false;
  float barHeight_ = kInitialBarHeight;
  // Set once the winning turn has scheduled the win handling.
  bool winPending_ = false;
};
