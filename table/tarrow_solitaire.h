#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/tw_games.h"
#include "table/bar_layout.h"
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
  // A menu-bar button: a hit on it ends the hit test at once.
  static constexpr int kMenuButtonZ = 40001;
  // A finger that moved this far in x or y has dragged; less is a tap.
  static constexpr float kDragThreshold = 16;
  static constexpr int kBarPieceCount = table_layout::kBarPieceCount;
  // Tags of the question boxes' buttons.
  static constexpr int kTagNewDeal = 50;
  static constexpr int kTagRestart = 46;
  static constexpr int kTagCancel = 51;
  static constexpr int kTagRate = 58;
  // The pending index while a challenge start waits for its confirmation.
  static constexpr int kChallengeStartPending = 999;
  // At most one interstitial per this many seconds, and only at a new deal.
  static constexpr int kInterstitialSpacing = 60;
  static constexpr int kWinActionTag = 7301;

  enum class HitFilter { kBit, kHolder };
  using BarPiece = table_layout::BarSlot;

  struct ChallengeRecord {
    std::string deal;
    int moveLimit = 0;
    int scoreTarget = 0;
    int game = 0;
    int extra = 0;
  };

  // The full table: created once as the only child of the first scene.
  static TarrowSolitaire* create();
  static eng::Scene* createScene();
  bool init() override;
  // Saves the game and the statistics once (also run by the destructor).
  void shutDown();
  void update(float dt) override;
  void secondTimer(float seconds);
  static void completeAllActions();
  // True when the node and every ancestor are visible.
  static bool isVisible(eng::Node* node);

  // Touch input.
  static eng::Node* hitTestPoint(const eng::Vec2& point, HitFilter filter, eng::Vec2* unused);
  static bool worldPointInNode(eng::Node* node, const eng::Vec2& point);
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
  void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
  void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
  void onTouchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event);
  void findDropTarget(const eng::Vec2& point);
  void checkCurrentTouch(Bit* piece);
  void onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event* event);
  void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event);

  // The menu bar.
  void addMenuBar();
  void resizeMenuBar(float, float);
  void hideMenuBar();
  void showMenuBar();
  void setUndoHidden(bool hidden);
  MenuBit* barPiece(BarPiece which) const;
  // The first visible bar piece with this tag (else the first with it), or null.
  MenuBit* barPieceWithTag(int tag) const;

  // Scores, timer and the end of a game.
  void setupScoreLabels();
  void updateScores();
  static std::string addThousandSeparators(const std::string& text, char separator);
  // The score label's text in normal play: grouped digits, "$" in front for cash games.
  static std::string scoreText(int score, char scoreType);
  std::string scoreLabelText() const;
  void winGame();
  void reviewBox();

  // Screen layout.
  void centerTable();
  void screenSizeChanged(int, int);
  void orientationChangedCallback(eng::EventCustom* event);
  void remakeGameView();
  void toggleTableScale();
  int getTableScale() const { return tableScale_; }
  static int getScreenWidth();
  static int getScreenHeight();
  static eng::Size frameSize();
  void setWallpaperZ();

  // Wallpapers.
  static const char* GetWallpaper(int n);
  void changeWallpaper(int n, bool force);
  void videoWallpaper();
  void callback1(eng::Node* sender);
  void reallySetCustomWallpaper(eng::Sprite* picture);
  void setAllCardBacks();
  // The player's own pictures, kept in the writable directory.
  static constexpr const char* kWallpaperFile = "tws_wallpaper.jpg";
  static constexpr const char* kCardBackFile = "tws_cardback.jpg";
  void setCustomWallpaper(eng::Sprite* picture, bool save);
  static void customWallpaperCallback(eng::RenderTexture* target, const std::string& path);
  void setCustomCardback(eng::Sprite* picture);
  static void customCardCallback(eng::RenderTexture* target, const std::string& path);
  // Shows the stored wallpaper again; the player's picture comes from its file (the default wallpaper
  // when the file is gone). Used when a picker closes with nothing and when the screen size changes.
  void restoreWallpaper();
  bool showCustomWallpaperFromFile();
  // Whether a picture of the player's is still being written.
  static bool pictureSavePending();

  // Dialog boxes and rules.
  static void UISetMarker();
  static void UIReleaseMarker();
  void MessageBox(const std::string& header, int startTag, int cancelTag);
  void MessageBoxPortrait(const std::string& header, int newTag, int restartTag, int cancelTag);
  void MessageBoxAction(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void TextBox(const std::string& title, const std::string& text, int tag);
  // Shows the rules of the game in play; false when its rules file is missing.
  bool showRules();
  // The rules of any game of the catalogue (the picker shows those of its selected row).
  bool showRules(TWGames index);
  eng::Node* getMessageBox() const { return messageBoxRoot_; }
  eng::Node* getTextBox() const { return textBoxRoot_; }
  MenuController* getMenuController() const { return menuController_; }

  // Game start.
  void startGameNumbered(TWGames index, bool force);
  void redeal();
  void restart();
  void reallyRestartGame();
  void saveGame();
  // Lays a state string out as the start of the game in play (a known-winnable deal, a challenge).
  void loadDealAsStart(const std::string& deal);

  // Challenge and winnable starts.
  void setChallenge(int i, const std::string& deal, int moves, int score, int game, int extra);
  void setChallengeAvailable(bool available);
  bool isChallengeAvailable() const { return challengeAvailable_; }
  // The challenge server client (null before the initialisation and after the shutdown).
  Parse* getParse() const { return parse_; }
  void updateChallengeBadge();
  void startChallenge(int i);
  void reallyStartChallengeGame(int i);
  void startWinnable(TWGames game);
  void reallyStartWinnable();
  const ChallengeRecord& getChallenge(int i) const { return challenges_.at(static_cast<std::size_t>(i)); }
  bool isChallenge() const { return challenge_; }
  int getChallengeIndex() const { return challengeIndex_; }
  // The frame the menu bar's challenge piece shows, or "hidden" while it is not offered.
  std::string challengeBadge() const;

  // The host bridge.
  void startAds();
  void showAd();
  bool canShowBanner();
  void showBannerAd(float delay);
  void internalShowBannerAd();
  void hideBannerAd();
  void removeBannerAd();
  void loadInterstitialAd();
  void internalLoadInterstitialAd();
  bool isTablet();
  bool hasNotch();
  // Asks the host again at the next need (the window's shape may have changed).
  void forgetDeviceAnswers();
  static void askForReview();
  static void exitTarrowSolitaire();
  void logEvent(const std::string& name, const std::string& detail);
  void newBannerHeight(int height);
  // The banner height the host last reported (0 until it does).
  int bannerHeight() const { return bannerHeight_; }
  // The host asked to start advertising before the table existed.
  static bool adsStartRequested();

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
  // Saves the game in play after a completed turn or an undo (not while a game is being built).
  void saveAfterTurn();
  // Refreshes the play indicators from the move search.
  void updateCanPlay();
  // Abandons the current drag, returning the piece to its holder.
  void killTouchEvents();
  void clearTouchState();
  // Asks the touched piece's holder and the game for the piece to drag and lifts it, or marks the
  // touch refused.
  void takePiece(Bit* touched);
  // Closes the question box, rules box, menu or dialog shown, as its cancel button would; false when
  // none is shown.
  bool closeShownDialog();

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
  void liftPiece(Bit* piece);
  void setMenuBarVisible(bool on);
  void recordWin();
  void answerReview();
  void showMessageBoxLayout(const std::string& layout, const std::string& header);
  void wireButton(eng::Node* root, const std::string& name, int tag);
  void closeMessageBox();
  // Drops the open boxes (a screen recreation builds them anew in the new orientation).
  void dropDialogs();
  void playClick();
  void removeWallpapers();
  bool gameInProgress() const;
  void saveCurrentGame();
  bool gapsCanStillRedeal() const;
  // The first-time offer of a known-winnable deal (or a requested winnable deal) after a game start.
  void offerWinnableDeal(TWGames index);
  // The known-winnable deal supply, filled in by the challenge server client.
  std::string winnableBoardForGame(TWGames index);
  std::string boardForGame(TWGames index);
  bool winnableSupplyHasDeals(TWGames index);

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
  // The touch began on a piece that could not be taken: the rest of the gesture does nothing.
  bool touchRefused_ = false;
  // The card this touch began on while it was still moving, or null.
  Bit* settlingPiece_ = nullptr;
  BitHolder* highlightedHolder_ = nullptr;
  bool canPlay_ = false;
  CardGame* currentGame_ = nullptr;
  TWGames currentIndex_ = kKlondike1Card;
  int pendingIndex_ = 0;
  // The menu-bar pieces (bar background, top bar background, menu, restart, re-deal, automatic move,
  // score panel, scale, hint, undo, challenge, challenge restart).
  std::array<MenuBit*, 12> menuBar_{};
  eng::Label* scoreLabel_ = nullptr;
  eng::Label* movesLabel_ = nullptr;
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
  // The challenge a confirmation question is about.
  int pendingChallenge_ = 0;
  std::string badgeFrame_;
  int moveCounter_ = 0;
  bool challenge_ = false;
  std::array<bool, kNumberOfGames> firstOffer_{};
  int secondsSinceInterstitial_ = 0;
  int gameSeconds_ = 0;
  bool gameTimerRunning_ = false;
  int bannerHeight_ = 0;
  eng::EventListenerCustom* rendererListener_ = nullptr;
  bool winnableRequest_ = false;
  bool winnableDeal_ = false;
  float barHeight_ = kInitialBarHeight;
  // Set once the winning turn has scheduled the win handling.
  bool winPending_ = false;
  std::array<ChallengeRecord, 3> challenges_{};
  // The layout file of the open question box.
  std::string messageBoxLayout_;
  // A rebuild of the view for a new size or table scale is not a new game.
  bool rebuilding_ = false;
  // The win of the game in play has been counted (winPending_ stays set until the next game).
  bool winRecorded_ = false;
  bool shutDown_ = false;
  int frameNumber_ = 0;
};

// Call-backs of the host application.
void nativeTWCallback(int code);
void nativeCallback(int code);
void bannerLoadedCallback(int height);
