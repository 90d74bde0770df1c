// The menu bar along the bottom (and, in portrait, the score strip at the top) and the play indicators
// that tell whether a move is left and what undo, re-deal and the automatic move would do.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/menu_bit.h"
#include "table/bar_layout.h"
#include "table/tarrow_solitaire.h"

namespace {

// One row per bar slot. addMenuBar pairs rows with slots by position, so the table must keep the
// order of BarPiece.
struct BarPieceSpec {
  const char* frame;
  int tag;
  int z;
};

// Creation frames, tags and z-orders, in the order of the piece slots.
constexpr BarPieceSpec kBarPieces[TarrowSolitaire::kBarPieceCount] = {
    {"ip_back.png", 11, 40000},    {"ip_back_top.png", 11, 40000},    {"ip_menu.png", 1, 40001},
    {"ip_restart.png", 20, 40001}, {"ip_redeal.png", 5, 40001},       {"ip_automove_gray.png", 19, 40001},
    {"ip_score.png", 11, 40001},   {"ip_scale.png", 21, 40001},       {"ip_hint_green.png", 6, 40001},
    {"ip_undo.png", 8, 40001},     {"ip_challenge_0.png", 54, 40001}, {"ip_restart_challenge.png", 20, 40001},
};

void placePiece(MenuBit* piece, const table_layout::Placement& place) {
  if (!piece) return;
  piece->setPosition(place.position);
  piece->resizeTo(place.size);
}

void showPiece(MenuBit* piece, bool on) {
  if (piece) piece->setVisible(on);
}

}  // namespace

MenuBit* TarrowSolitaire::barPiece(BarPiece which) const {
  return menuBar_[static_cast<std::size_t>(which)];
}

// Creates the pieces once; later calls just refresh the indicators and scores.
void TarrowSolitaire::addMenuBar() {
  if (!barPiece(BarPiece::kBackground)) {
    for (int i = 0; i < kBarPieceCount; ++i) {
      const BarPieceSpec& spec = kBarPieces[i];
      // Pieces start off screen at (-200, -200) with a nominal size; setupScoreLabels below ends
      // in resizeMenuBar, which gives them their real places.
      MenuBit* piece = MenuBit::menuBitInSuperLayer(this, spec.frame, spec.tag, eng::Rect(0, 0, 80, 40),
                                                    eng::Vec2(-200, -200));
      if (piece) piece->setLocalZOrder(spec.z);
      menuBar_[static_cast<std::size_t>(i)] = piece;
    }
    setupScoreLabels();
  }
  updateCanPlay();
  updateScores();
}

// The arguments are ignored: the layout is worked out from frameSize, and challenge_ is passed
// along because it affects the layout. Without a bar nothing happens, so callers need not check.
void TarrowSolitaire::resizeMenuBar(float, float) {
  MenuBit* background = barPiece(BarPiece::kBackground);
  if (!background) return;
  const eng::Size frame = frameSize();
  const table_layout::BarLayout bar =
      table_layout::layoutBar(frame.width, frame.height, canShowBanner(), hasNotch(), challenge_);
  barHeight_ = bar.barHeight;
  for (int i = 0; i < kBarPieceCount; ++i) {
    const auto which = static_cast<BarPiece>(i);
    // The top strip keeps its size in landscape, where it is parked off screen.
    if (which == BarPiece::kTopBackground && !bar.portrait) {
      if (MenuBit* top = barPiece(which)) top->setPosition(bar.pieces[i].position);
      continue;
    }
    placePiece(barPiece(which), bar.pieces[i]);
  }
  if (scoreLabel_) {
    scoreLabel_->setScale(bar.scoreLabel.scale);
    scoreLabel_->setPosition(bar.scoreLabel.position);
  }
  if (movesLabel_) {
    movesLabel_->setScale(bar.movesLabel.scale);
    movesLabel_->setPosition(bar.movesLabel.position);
  }
}

void TarrowSolitaire::hideMenuBar() {
  setMenuBarVisible(false);
}

void TarrowSolitaire::showMenuBar() {
  if (!barPiece(BarPiece::kBackground)) return;
  setMenuBarVisible(true);
  // Showing the bar turns every piece on, so updateCanPlay must follow to hide those that do not
  // apply. It must come second, as it returns early while the background is hidden.
  updateCanPlay();
}

void TarrowSolitaire::setMenuBarVisible(bool on) {
  if (!barPiece(BarPiece::kBackground)) return;
  for (MenuBit* piece : menuBar_) showPiece(piece, on);
  if (scoreLabel_) scoreLabel_->setVisible(on);
  if (movesLabel_) movesLabel_->setVisible(on);
}

void TarrowSolitaire::setUndoHidden(bool hidden) {
  // Uses opacity, not visibility, and lasts until the next full updateCanPlay, which sets the undo
  // opacity again from the turn count.
  if (MenuBit* undo = barPiece(BarPiece::kUndo)) undo->setOpacity(hidden ? 0 : 255);
}

void TarrowSolitaire::updateCanPlay() {
  MenuBit* background = barPiece(BarPiece::kBackground);
  // While the bar is missing or hidden, canPlay_ keeps its last value, and the start questions
  // that read it go by that.
  if (!background || !currentGame_ || !background->isVisible()) return;
  CardGame* game = currentGame_;
  int verdict = 0;
  // The game writes its verdict through the pointer: 2 shows the yellow hint, 1 the green one, and
  // anything else the red one with canPlay_ false.
  game->isThereAMove(&verdict);
  canPlay_ = true;
  MenuBit* hint = barPiece(BarPiece::kHint);
  MenuBit* undo = barPiece(BarPiece::kUndo);
  MenuBit* redealPiece = barPiece(BarPiece::kRedeal);
  MenuBit* restartPiece = barPiece(BarPiece::kRestart);
  MenuBit* automove = barPiece(BarPiece::kAutoMove);
  if (verdict == 2) {
    hint->setContents("ip_hint_yellow.png");
  } else if (verdict == 1) {
    hint->setContents("ip_hint_green.png");
  } else {
    hint->setContents("ip_hint_red.png");
    canPlay_ = false;
  }

  const bool untouched = game->getTurnCount() == 0;
  // Red warns that a re-deal would abandon turns already played. For example, an untouched
  // winnable deal shows ip_winnable_redeal_green.png, and after a turn ip_winnable_redeal_red.png.
  const char* redealImage = untouched ? (winnableDeal_ ? "ip_winnable_redeal_green.png" : "ip_redeal.png")
                                      : (winnableDeal_ ? "ip_winnable_redeal_red.png" : "ip_redeal_red.png");
  undo->setVisible(true);
  undo->setContents(untouched ? "ip_undo.png" : "ip_undo_green.png");
  restartPiece->setVisible(!untouched);

  const bool hints = pref_getPreference(prefShowHint);
  hint->setVisible(hints);
  automove->setVisible(hints);
  if (hints) {
    // With hints on, a game that cannot move automatically loses the piece altogether; one that
    // can shows it grey while no such move is available.
    if (game->gameCanAutoMove()) {
      automove->setContents(game->isAutoMoveAvailable() ? "ip_automove.png" : "ip_automove_gray.png");
    } else {
      automove->setVisible(false);
    }
  }

  // A shuffle still allowed by the game takes precedence over the four re-deal images.
  redealPiece->setContents(gapsCanStillRedeal() ? "ip_shuffle.png" : redealImage);

  const bool scores = pref_getPreference(prefShowScore);
  if (scoreLabel_) scoreLabel_->setVisible(scores);
  showPiece(barPiece(BarPiece::kScorePanel), scores);
  if (scores) updateScores();

  showPiece(barPiece(BarPiece::kMenu), true);
  // Has to come after the preference checks above, which would otherwise make the hint and
  // automatic move visible again on a won game.
  if (game->checkForWinner()) {
    automove->setVisible(false);
    undo->setVisible(false);
    hint->setVisible(false);
  }
  undo->setOpacity(untouched ? 0 : 255);
  restartPiece->setOpacity(untouched ? 0 : 255);
  // Comes last so that its challenge rule decides whether the restart and re-deal pieces are
  // visible.
  updateChallengeBadge();
}

// Tags are shared between slots: 20 belongs to both restart pieces and 11 to three panels. A
// visible match wins, else the first hidden one, else null. In a challenge, tag 20 therefore finds
// the challenge restart piece, because the ordinary one is hidden.
MenuBit* TarrowSolitaire::barPieceWithTag(int tag) const {
  MenuBit* first = nullptr;
  for (MenuBit* piece : menuBar_) {
    if (!piece || piece->getTag() != tag) continue;
    if (piece->isVisible()) return piece;
    if (!first) first = piece;
  }
  return first;
}

bool TarrowSolitaire::gapsCanStillRedeal() const {
  // The Gaps family (Gaps, Montana) shuffles instead of re-dealing while it may.
  return currentGame_ && (currentIndex_ == kGaps || currentIndex_ == kMontana) &&
         currentGame_->canStillRedeal();
}
