#pragma once

#include <array>

#include "engine/math.h"

// The figures of the table's screen layout, as plain functions of the frame size so that they can be
// checked without a window: the menu bar and its labels, and the rectangle given to the game's layer.
namespace table_layout {

inline constexpr int kBarPieceCount = 12;
// The slots of the bar pieces (the same order as the table layer's piece array).
enum class BarSlot : int {
  kBackground = 0,
  kTopBackground,
  kMenu,
  kRestart,
  kRedeal,
  kAutoMove,
  kScorePanel,
  kScale,
  kHint,
  kUndo,
  kChallenge,
  kChallengeRestart,
};

struct Placement {
  eng::Vec2 position;
  eng::Size size;
};

struct LabelPlacement {
  eng::Vec2 position;
  float scale = 1.0f;
};

struct BarLayout {
  bool portrait = false;
  // The bar height: c in landscape, e in portrait.
  float barHeight = 0;
  // The button unit b (landscape) or m (portrait): buttons are 2 units wide and 1 high.
  float unit = 0;
  // Portrait only: the top allowance f and the centre line t of the top strip.
  float topAllowance = 0;
  float topStripY = 0;
  std::array<Placement, kBarPieceCount> pieces{};
  LabelPlacement scoreLabel;
  LabelPlacement movesLabel;
};

BarLayout layoutBar(float width, float height, bool bannerShown, bool notch, bool challenge);

// The score label height h and base line y0 used when the labels are built.
struct LabelMetrics {
  float height = 0;
  float baseY = 0;
};
LabelMetrics scoreLabelMetrics(float width, float height);

// The rectangle of the game's layer: content size and lower-left position.
struct TableRect {
  eng::Size size;
  eng::Vec2 position;
  float topReserve = 0;
  float sideMargin = 0;
};
TableRect centerTable(float width, float height, bool notch, bool tablet, bool insets, int tableScale);

// In portrait, the game's rectangle moved down (then shortened, if it would reach into the menu bar) so
// that it starts below the top strip that holds the score: on squarer portrait screens the rectangle
// centerTable gives reaches up under that strip. Landscape rectangles come back as they are.
TableRect clearTopStrip(const TableRect& table, const BarLayout& bar);

// The integer nearest to x, halves away from zero.
float nearest(float x);

}  // namespace table_layout
