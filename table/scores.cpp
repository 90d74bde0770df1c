// The score and move labels, the end of every turn, and the win.
#include <climits>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "pieces/menu_bit.h"
#include "stats/stat_tracking.h"
#include "table/bar_layout.h"
#include "table/tarrow_solitaire.h"

namespace {

constexpr const char* kFont = "gamefont.fnt";
constexpr float kLabelWidthShare = 0.9f;
constexpr int kScoreLabelZ = 40001;
constexpr float kWinDelay = 1.2f;
const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kRed(201, 26, 26);
const eng::Color3B kGreen(26, 201, 26);

// Wraps at 90% of the width passed in; the cast drops any fraction.
eng::Label* makeLabel(const std::string& text, eng::TextHAlignment align, float width) {
  return eng::Label::createWithBMFont(kFont, text, align, static_cast<int>(kLabelWidthShare * width));
}

}  // namespace

std::string TarrowSolitaire::addThousandSeparators(const std::string& text, char separator) {
  // A leading minus sign is not a digit: "-123456" reads "-123,456", never "-,123,456".
  const std::size_t first = (!text.empty() && text[0] == '-') ? 1 : 0;
  std::string out = text;
  // Inserting from the right leaves the positions still to come unshifted: "1234567" gets a
  // separator at 4, then at 1, giving "1,234,567". The index is signed because it drops below
  // zero, to -1 for "12", and the strict comparison stops "-123456" at index 1, right behind the
  // sign.
  for (long at = static_cast<long>(out.size()) - 3; at > static_cast<long>(first); at -= 3)
    out.insert(static_cast<std::size_t>(at), 1, separator);
  return out;
}

// The dollar sign goes in front of the finished number, minus sign included: a cash score of -1500
// reads "$-1,500".
std::string TarrowSolitaire::scoreText(int score, char scoreType) {
  const std::string grouped = addThousandSeparators(std::to_string(score), ',');
  return scoreType == CardGame::kCashScore ? "$" + grouped : grouped;
}

std::string TarrowSolitaire::scoreLabelText() const {
  return scoreLabel_ ? scoreLabel_->getString() : std::string();
}

// Can be called again at any time, since the old labels are removed and their pointers cleared
// first. Normal play leaves movesLabel_ null, which updateScores checks for. The new labels start
// at zero until updateScores fills them.
void TarrowSolitaire::setupScoreLabels() {
  if (scoreLabel_) {
    scoreLabel_->removeFromParentAndCleanup(true);
    scoreLabel_ = nullptr;
  }
  if (movesLabel_) {
    movesLabel_->removeFromParentAndCleanup(true);
    movesLabel_ = nullptr;
  }
  const eng::Size frame = frameSize();
  const table_layout::LabelMetrics m = table_layout::scoreLabelMetrics(frame.width, frame.height);
  if (!challenge_) {
    scoreLabel_ = makeLabel("0", eng::TextHAlignment::RIGHT, frame.width);
    if (scoreLabel_) {
      // Anchored by the right edge, so a longer score grows to the left and its end stays at 40%
      // of the frame width.
      scoreLabel_->setAnchorPoint(eng::Vec2(1, 0.5f));
      scoreLabel_->setScale(m.height / 128);
      addChild(scoreLabel_, kScoreLabelZ);
      scoreLabel_->setPosition(eng::Vec2(0.4f * frame.width, m.baseY));
    }
  } else {
    scoreLabel_ = makeLabel("score: 0", eng::TextHAlignment::LEFT, frame.width);
    movesLabel_ = makeLabel("moves: 0", eng::TextHAlignment::LEFT, frame.width);
    // The two challenge rows sit equally far above and below baseY, at 60 and 20 for a baseY of
    // 40, and use half the scale of the single label.
    const float ys[2] = {1.5f * m.baseY, 0.5f * m.baseY};
    eng::Label* labels[2] = {scoreLabel_, movesLabel_};
    for (int i = 0; i < 2; ++i) {
      if (!labels[i]) continue;
      labels[i]->setAnchorPoint(eng::Vec2(1, 0.5f));
      labels[i]->setScale(m.height / 256);
      addChild(labels[i], kScoreLabelZ);
      labels[i]->setPosition(eng::Vec2(0.4f * frame.width, ys[i]));
    }
  }
  resizeMenuBar(0, 0);
}

void TarrowSolitaire::updateScores() {
  if (!currentGame_ || !scoreLabel_) return;
  const int score = currentGame_->getScore();
  if (!challenge_) {
    scoreLabel_->setString(scoreText(score, currentGame_->scoreType()));
    scoreLabel_->setColor(kWhite);
    return;
  }
  // The remainder keeps the index inside the three records, provided challengeIndex_ is not
  // negative.
  const ChallengeRecord& record = challenges_[static_cast<std::size_t>(challengeIndex_ % 3)];
  scoreLabel_->setString("score: " + addThousandSeparators(std::to_string(score), ','));
  // Reaching the target is enough: with a target of 500, 499 is red and 500 is green.
  scoreLabel_->setColor(score < record.scoreTarget ? kRed : kGreen);
  if (movesLabel_) {
    movesLabel_->setString("moves: " + std::to_string(moveCounter_));
    // The limit itself already counts as used up: with a limit of 100, 99 moves are green and 100
    // are red.
    movesLabel_->setColor(moveCounter_ < record.moveLimit ? kGreen : kRed);
  }
}

void TarrowSolitaire::endTurn() {
  if (!currentGame_) return;
  if (currentGame_->getTurnCount() == 1) StatTracking::incStat(statGamesStarted);
  // Stops at INT_MAX, because overflowing a signed int is undefined. Counted before updateScores
  // so that the label includes the turn just ended.
  if (moveCounter_ < INT_MAX) ++moveCounter_;
  updateScores();
  if (!currentGame_->checkForWinner()) {
    updateCanPlay();
    saveAfterTurn();
    return;
  }
  // Stands before the early return, so the clock is also stopped by turns that end after the win.
  gameTimerRunning_ = false;
  // One announcement per won game, however many turns end after the winning one.
  if (winPending_) return;
  winPending_ = true;
  // The win is counted and stored at once; only the sheet waits, so that a stop before it shows
  // loses nothing.
  recordWin();
  saveAfterTurn();
  eng::Action* win = eng::Sequence::create(eng::DelayTime::create(kWinDelay),
                                           eng::CallFunc::create([this] { winGame(); }), nullptr);
  // Tagged so that a game start in the meantime cancels the announcement of the old game's win.
  win->setTag(kWinActionTag);
  runAction(win);
}

// Needs a game in play. Both comparisons are strict, so equalling a record writes nothing; a
// higher score or a shorter time replaces it.
void TarrowSolitaire::recordWin() {
  winRecorded_ = true;
  StatTracking::incStat(statGamesWon);
  const int score = currentGame_->getScore();
  if (score > StatTracking::getHighScoreForGame(currentIndex_))
    StatTracking::setHighScoreForGame(currentIndex_, score);
  if (gameSeconds_ < StatTracking::getBestTimeForGame(currentIndex_))
    StatTracking::setBestTimeForGame(currentIndex_, gameSeconds_);
  logEvent("game_win", getLoggingNameForGame(currentIndex_));
}

// Runs from the delayed action, so it checks again that a game exists and its win is still
// pending. After endTurn the win is already recorded, and the flag keeps it from being counted
// twice.
void TarrowSolitaire::winGame() {
  if (!currentGame_ || !winPending_) return;
  if (!winRecorded_) recordWin();
  if (menuController_) {
    if (challenge_) {
      menuController_->showChallengeWinMenu();
    } else {
      menuController_->showWinSheet();
    }
  }
}

// Borrows the ordinary question box and swaps its pictures after it is built; a box or picture
// that cannot be found is skipped.
void TarrowSolitaire::reviewBox() {
  MessageBox("banner_19.png", kTagRate, kTagCancel);
  if (!messageBoxRoot_) return;
  if (auto* lost = eng::ui::Helper::seekNodeByName(messageBoxRoot_, "ip_gamelost_1")) lost->setVisible(false);
  if (auto* review = eng::ui::Helper::seekNodeByName(messageBoxRoot_, "ip_gamereview_2"))
    review->setVisible(true);
}
