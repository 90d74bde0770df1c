// The table layer's life: the full start-up (resources, listeners, the first game), the per-frame pass
// that keeps flying cards on top, the one-second timer, and the destruction path that saves the game.
#include <stdlib.h>

#include <ctime>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "online/parse.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/menu_bit.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/bar_layout.h"
#include "table/tarrow_solitaire.h"

namespace {

constexpr int kResumableVersion = 194;
constexpr int kNoGame = 999;
constexpr int kWallpaperFrameStep = 5;
constexpr int kSecondsTimerStep = 1;
constexpr int kTimeDecay = 10;
constexpr int kReviewGames = 100;
constexpr int kReviewSeconds = 14400;
constexpr const char* kSecondTimerKey = "secondTimer";

// Sprite sheets registered at start, in order: (frame list, texture).
constexpr const char* kSheets[][2] = {
    {"ipcards-cleanhd.plist", "ipcards-cleanhd.pvr.ccz"},
    {"ipcardshd.plist", "ipcardshd.pvr.ccz"},
    {"ipcards-classichd.plist", "ipcards-classichd.pvr.ccz"},
    {"easyreadHD-0.plist", "easyreadHD-0.png"},
    {"easyreadHD-1.plist", "easyreadHD-1.png"},
    {"twuielementsHD.plist", "twuielementsHD.pvr.ccz"},
    {"twuigames.plist", "twuigames.pvr.ccz"},
    {"twextras.plist", "twextras.png"},
};

// Draws and drops a clock-dependent number of values from the shuffling generator, so that two
// starts in a row do not deal alike.
void stirRandomSource() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(now.tv_sec) * 1000000000u +
                                           static_cast<std::uint32_t>(now.tv_nsec));
  const std::int32_t skip = n % 1024;
  for (std::int32_t i = 0; i < skip; ++i) (void)arc4random();
}

}  // namespace

TarrowSolitaire* TarrowSolitaire::create() {
  auto* table = new TarrowSolitaire();
  if (!table->init()) {
    delete table;
    return nullptr;
  }
  table->autorelease();
  return table;
}

eng::Scene* TarrowSolitaire::createScene() {
  eng::Scene* scene = eng::Scene::create();
  if (TarrowSolitaire* table = create()) scene->addChild(table);
  return scene;
}

bool TarrowSolitaire::init() {
  // The core: base layer, instance pointer, visible height, preferences and face set.
  if (!initCore()) return false;
  initialising_ = true;
  barHeight_ = kInitialBarHeight;
  auto* files = eng::FileUtils::getInstance();
  files->setSearchPaths({"atlases", "particles", "rules", "res"});
  stirRandomSource();
  YREZ = eng::Director::getInstance()->getVisibleSize().height;
  // The game-preview texture ("twuigames") is registered with its sheet below and decoded when the
  // menu first draws a preview, not here: decoding it up front costs start-up time and memory.
  auto* store = eng::SettingsStore::getInstance();
  deckChoice_ = store->getIntegerForKey("pref_deckChoice", kDefaultDeckChoice);
  tableScale_ = store->getIntegerForKey("pref_tableScale", kDefaultTableScale);
  if (tableScale_ < 1 || tableScale_ > 3) tableScale_ = kDefaultTableScale;

  schedule([this](float dt) { secondTimer(dt); }, 1.0f, kSecondTimerKey);

  auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
  auto* touches = eng::EventListenerTouchAllAtOnce::create();
  touches->onTouchesBegan = [this](const std::vector<eng::Touch*>& t, eng::Event* e) {
    onTouchesBegan(t, e);
  };
  touches->onTouchesMoved = [this](const std::vector<eng::Touch*>& t, eng::Event* e) {
    onTouchesMoved(t, e);
  };
  touches->onTouchesEnded = [this](const std::vector<eng::Touch*>& t, eng::Event* e) {
    onTouchesEnded(t, e);
  };
  touches->onTouchesCancelled = [this](const std::vector<eng::Touch*>& t, eng::Event* e) {
    onTouchesCancelled(t, e);
  };
  dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) { onKeyPressed(k, e); };
  keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) { onKeyReleased(k, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);

  // The wallpaper: the player's picture when chosen and still on disk, else the stored one.
  if (pref_getPreference(prefCustomWallpaper)) {
    const std::string path = files->getWritablePath() + "tws_wallpaper.jpg";
    eng::Sprite* picture = files->isFileExist(path) ? eng::Sprite::create(path) : nullptr;
    if (picture) {
      reallySetCustomWallpaper(picture);
    } else {
      pref_setPreference(prefCustomWallpaper, false);
      changeWallpaper(1, true);
      StatTracking::setStat(statWallpaper, 1);
    }
  } else {
    changeWallpaper(StatTracking::getStat(statWallpaper), true);
  }

  dispatcher->addEventListenerWithSceneGraphPriority(
      eng::EventListenerCustom::create("event_come_to_background", [this](eng::EventCustom*) { saveGame(); }),
      this);

  auto* frames = eng::SpriteFrameCache::getInstance();
  for (const auto& sheet : kSheets) frames->addSpriteFramesWithFile(sheet[0], sheet[1]);

  parse_ = new Parse();
  parse_->setChallengeSink([this](int i, const std::string& deal, int moves, int score, int game, int extra) {
    setChallenge(i, deal, moves, score, game, extra);
  });
  parse_->setAvailabilitySink([this](bool available) { setChallengeAvailable(available); });
  firstOffer_.fill(false);

  const int gameVersion = store->getIntegerForKey("pref_gameVersion", -1);
  const int gameNumber = store->getIntegerForKey("gameNumber", kNoGame);

  if (pref_getPreference(prefCustomBack)) {
    const std::string path = files->getWritablePath() + "tws_cardback.jpg";
    eng::Sprite* picture = files->isFileExist(path) ? eng::Sprite::create(path) : nullptr;
    if (picture) {
      Card::setCustomBack(picture->getSpriteFrame());
    } else {
      pref_setPreference(prefCustomBack, false);
    }
  }

  challenge_ = false;
  // The first game is laid out above the bar it will have, not above the bar's starting height.
  const eng::Size frame = frameSize();
  barHeight_ =
      table_layout::layoutBar(frame.width, frame.height, canShowBanner(), hasNotch(), false).barHeight;
  // Any stored number outside the catalogue means there is no saved game.
  const bool resumable = gameNumber >= 0 && gameNumber < kNumberOfGames && gameVersion == kResumableVersion;
  reallyStartGame(static_cast<TWGames>(resumable ? gameNumber : kKlondike1Card));
  if (!resumable) saveCurrentGame();
  store->setIntegerForKey("pref_gameVersion", kResumableVersion);
  store->flush();

  addMenuBar();
  menuController_ = new MenuController();

  if (resumable) {
    // A game that loaded is kept whatever the variant's repair hook answers: some variants answer
    // false when nothing needed repairing.
    // The saved position is laid out at once, as a deal is: no column glides into its squeeze after.
    setTimeMultiplier(0);
    const bool loaded = currentGame_->loadGame();
    setTimeMultiplier(1);
    if (loaded) {
      currentGame_->undoActionFinished();
      updateScores();
      updateCanPlay();
    } else {
      challenge_ = false;
      reallyStartGame(currentIndex_);
      saveCurrentGame();
    }
  }

  scheduleUpdate();
  initialising_ = false;

  const int lastAsked = store->getIntegerForKey("pref_lastNumAsked", 0);
  const int lastTime = store->getIntegerForKey("pref_lastTimeAsked", 0);
  const int reviewed = store->getIntegerForKey("pref_hasReviewedVersion", 0);
  const int started = StatTracking::allGamesStarted();
  const int played = StatTracking::allGamesPlayedTime();
  if (reviewed != 2 && started - lastAsked >= kReviewGames && played - lastTime >= kReviewSeconds) {
    store->setIntegerForKey("pref_lastNumAsked", started);
    store->setIntegerForKey("pref_lastTimeAsked", played);
    store->flush();
    reviewBox();
  }

  rendererListener_ = eng::EventListenerCustom::create(
      "event_renderer_recreated", [this](eng::EventCustom* event) { orientationChangedCallback(event); });
  rendererListener_->retain();
  dispatcher->addEventListenerWithFixedPriority(rendererListener_, 1);

  setWallpaperZ();
  parse_->newRequest();
  if (adsStartRequested()) startAds();
  return true;
}

void TarrowSolitaire::shutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (currentGame_) currentGame_->saveGame();
  StatTracking::writeStats();
  if (rendererListener_) {
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(rendererListener_);
    rendererListener_->release();
    rendererListener_ = nullptr;
  }
  delete menuController_;
  menuController_ = nullptr;
  // Replies still on their way find no client and are dropped; the HTTP workers stop here, before the
  // engine's scheduler they post completions to goes away.
  delete parse_;
  parse_ = nullptr;
  eng::HttpClient::destroyInstance();
  // The touchable list holds the bar pieces for the whole run; let them go with the table.
  for (MenuBit*& piece : menuBar_) {
    if (!piece) continue;
    removeBitOrHolder(piece);
    piece = nullptr;
  }
}

void TarrowSolitaire::update(float) {
  if (getTimeMultiplier() != 0) {
    const eng::RefVector<eng::Node> list = getBitList();
    for (eng::Node* node : list) {
      auto* stack = dynamic_cast<Stack*>(node);
      auto* deck = stack ? nullptr : dynamic_cast<Deck*>(node);
      if (!stack && !deck) continue;
      auto* holder = static_cast<BitHolder*>(node);
      int d = 0;
      // A copy: raising a card reorders the holder's children, not its list, but keep it safe.
      eng::RefVector<Bit> cards;
      if (stack) {
        cards = stack->cards();
      } else {
        for (Card* card : deck->cards()) cards.pushBack(card);
      }
      int i = 0;
      for (Bit* card : cards) {
        if (card->getNumberOfRunningActions() > 0 && card->getRaiseDelay() == 0) {
          card->setLocalZOrder(Bit::kMovingZ);
          d = Bit::kMovingHolderZ;
        } else {
          card->setLocalZOrder(i);
        }
        if (card->getRaiseDelay() > 0) card->setRaiseDelay(card->getRaiseDelay() - 1);
        ++i;
      }
      if (stack || deck->getCardCount() >= 2) holder->setLocalZOrder(d);
    }
  }
  if (frameNumber_ % kWallpaperFrameStep == 0) videoWallpaper();
  ++frameNumber_;
}

void TarrowSolitaire::secondTimer(float) {
  const bool blocked = (messageBoxRoot_ && messageBoxRoot_->isVisible()) ||
                       (textBoxRoot_ && textBoxRoot_->isVisible()) ||
                       (menuController_ && menuController_->isVisible());
  CardGame* game = currentGame_;
  if (!blocked && game && !game->checkForWinner() && !game->deckIsDead()) {
    StatTracking::incStat(statTotalTime);
    if (game->gameHasAI()) {
      game->setComputerMove(true);
      game->updateAI();
      game->setComputerMove(false);
    }
  }
  game = currentGame_;
  if (game && !blocked && game->scoreType() == CardGame::kStandardScore && game->getScore() >= kTimeDecay &&
      !game->checkForWinner() && !game->deckIsDead() && canPlay_) {
    game->setScore(game->getScore() - kTimeDecay);
    updateScores();
  }
  secondsSinceInterstitial_ += kSecondsTimerStep;
  // The game clock stands while a menu or dialog covers the table.
  if (gameTimerRunning_ && !blocked) gameSeconds_ += kSecondsTimerStep;
}

void TarrowSolitaire::completeAllActions() {
  for (int i = 0; i < 60; ++i) eng::Director::getInstance()->mainLoop();
}

bool TarrowSolitaire::isVisible(eng::Node* node) {
  for (eng::Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return node != nullptr;
}
