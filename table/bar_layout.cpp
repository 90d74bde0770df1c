/*
 * Turns a frame size and a few flags into positions for the bar pieces and labels and a rectangle
 * for the game's layer. It is plain arithmetic with no kept state, and y grows upward from the
 * lower edge. layoutBar and centerTable both count a square frame as landscape, so they agree when
 * given the same frame. clearTopStrip comes last because it works on both results.
 */
#include "table/bar_layout.h"

#include <algorithm>
#include <cmath>

namespace table_layout {
namespace {

constexpr float kMinBar = 40;
constexpr float kMaxBar = 88;
constexpr float kPortraitBarFactor = 0.0825f;
constexpr float kTopStripHeightUnits = 1.75f;
constexpr float kTopStripLift = 0.35f;
constexpr float kDesignHeight = 1280;
constexpr float kBannerAllowance = 66;
constexpr float kBannerExtra = 50;
constexpr float kNotchAllowance = 50;
constexpr float kNotchExtra = 40;
constexpr float kNormalLabelDivisor = 128;
constexpr float kChallengeLabelDivisor = 256;

// Rounds before limiting, so a bar height is a whole number: a width of 1280 gives 80, while 500
// gives 31, raised to 40.
float clampBar(float v) {
  return std::clamp(std::floor(v + 0.5f), kMinBar, kMaxBar);
}

void set(BarLayout& bar, BarSlot slot, float x, float y, float w, float h) {
  bar.pieces[static_cast<int>(slot)] = Placement{eng::Vec2(x, y), eng::Size(w, h)};
}

}  // namespace

float nearest(float x) {
  return std::round(x);
}

LabelMetrics scoreLabelMetrics(float width, float height) {
  LabelMetrics m;
  m.height = std::clamp(std::floor(height / 16 + 0.5f), 28.0f, 72.0f);
  m.baseY = std::floor(m.height / 2);
  return m;
}

BarLayout layoutBar(float W, float H, bool bannerShown, bool notch, bool challenge) {
  BarLayout bar;
  const float c = clampBar(W / 16);
  set(bar, BarSlot::kBackground, W / 2, std::floor(c / 2), W + 2, c);
  bar.barHeight = c;
  // Each orientation fills all twelve slots; a piece with no place in it goes past the right edge,
  // as restart does here. Redeal and challenge restart can share a spot because
  // updateChallengeBadge shows one or the other.
  if (H <= W) {
    const float b = c - 2;
    const float y = std::floor(c / 2);
    bar.unit = b;
    const float w2 = 2 * b;
    set(bar, BarSlot::kMenu, 0.025f * W + b, y, w2, b);
    set(bar, BarSlot::kRedeal, 0.12f * W + b, y, w2, b);
    set(bar, BarSlot::kChallengeRestart, 0.12f * W + b, y, w2, b);
    set(bar, BarSlot::kScorePanel, 0.4f * W + b, y, w2, b);
    set(bar, BarSlot::kChallenge, 0.5f * W + b, y, w2, b);
    set(bar, BarSlot::kScale, W - b - 0.3f * W, y, w2, b);
    set(bar, BarSlot::kAutoMove, W - b - 0.2f * W, y, w2, b);
    set(bar, BarSlot::kUndo, W - b - 0.12f * W, y, w2, b);
    set(bar, BarSlot::kHint, W - b - 0.025f * W, y, w2, b);
    set(bar, BarSlot::kRestart, W + b + 0.24f * W, y, w2, b);
    // The top strip keeps its size in landscape and is parked below the screen.
    set(bar, BarSlot::kTopBackground, W / 2, -100, 0, 0);
    if (!challenge) {
      bar.scoreLabel = {eng::Vec2(0.4f * W, y), c / kNormalLabelDivisor};
    } else {
      // Two half-scale lines replace the single label: with c = 80 and y = 40 they sit at 60 and
      // 20, scaled 0.3125 instead of 0.625.
      bar.scoreLabel = {eng::Vec2(0.4f * W, 1.5f * y), c / kChallengeLabelDivisor};
      bar.movesLabel = {eng::Vec2(0.4f * W, 0.5f * y), c / kChallengeLabelDivisor};
    }
    return bar;
  }

  bar.portrait = true;
  const float e = clampBar(kPortraitBarFactor * H);
  bar.barHeight = e;
  const float m = e - 2;
  bar.unit = m;
  const float l = std::floor(e / 2);
  float f = bannerShown ? kBannerAllowance * H / kDesignHeight + kBannerExtra : 0;
  if (notch) f += kNotchAllowance * H / kDesignHeight + kNotchExtra;
  bar.topAllowance = f;
  // With banner and notch, a 720 by 1280 frame has e = 88 and f = 116 + 90 = 206, so t = 1280 -
  // 206 - 44 - 30.8 = 999.2.
  const float t = H - f - l - kTopStripLift * e;
  bar.topStripY = t;
  set(bar, BarSlot::kTopBackground, W / 2, t, W + 2, kTopStripHeightUnits * e);
  const float w2 = 2 * m;
  set(bar, BarSlot::kScorePanel, W / 2 + m, t, w2, m);
  set(bar, BarSlot::kMenu, W / 2, l, w2, m);
  set(bar, BarSlot::kRedeal, 0.05f * W + m, l, w2, m);
  set(bar, BarSlot::kChallengeRestart, 0.05f * W + m, l, w2, m);
  set(bar, BarSlot::kAutoMove, 0.21f * W + m, l, w2, m);
  set(bar, BarSlot::kUndo, W - m - 0.21f * W, l, w2, m);
  set(bar, BarSlot::kHint, W - m - 0.05f * W, l, w2, m);
  set(bar, BarSlot::kRestart, 2 * W + m, t, w2, m);
  set(bar, BarSlot::kScale, 3 * W, t, w2, m);
  set(bar, BarSlot::kChallenge, 2 * W, l, w2, m);
  if (!challenge) {
    bar.scoreLabel = {eng::Vec2(W / 2, t), e / kNormalLabelDivisor};
  } else {
    bar.scoreLabel = {eng::Vec2(0.4f * W, t - l / 2), e / kChallengeLabelDivisor};
    bar.movesLabel = {eng::Vec2(0.4f * W, t + l / 2), e / kChallengeLabelDivisor};
  }
  return bar;
}

TableRect centerTable(float w, float h, bool notch, bool tablet, bool insets, int tableScale) {
  constexpr float kNotchReserve = 50;
  constexpr float kPortraitBanner = 90;
  constexpr float kTabletLandscapeBanner = 50;
  constexpr float kPortraitTableShare = 0.8f;
  constexpr float kInsetAspect = 1.3333334f;
  constexpr float kWideAspect = 2.5f;
  TableRect r;
  float t = (notch && w < h) ? kNotchReserve : 0;
  if (w < h || tablet) t += (w < h) ? kPortraitBanner : kTabletLandscapeBanner;
  float m = 0;
  if (w < h) {
    // Leaves the table 0.8 of the width less the reserves: 720 by 1280 without a notch gives t =
    // 90 + 704 = 794 and a height of 486.
    t += nearest(h - kPortraitTableShare * w);
  } else {
    float s = 0;
    if (insets) {
      s = nearest((w - kInsetAspect * h) / 2);
    } else if (w > kWideAspect * h) {
      s = nearest(0.1f * w);
    }
    if (tableScale == 1) {
      m = s;
    } else {
      s += (tableScale == 2) ? nearest(0.05f * w) : nearest(0.1f * w);
      // Keeps larger margins from making the table narrower than it is high. At 1280 by 720 with
      // insets, no top reserve and scale 3, s = 288 would leave 704, so m becomes 279 and the
      // width 722.
      m = (h - t > w - 2 * s) ? (w - (h - t)) / 2 - 1 : s;
    }
  }
  r.topReserve = t;
  r.sideMargin = m;
  r.size = eng::Size(w - 2 * m, h - t);
  r.position = (w < h) ? eng::Vec2(0, std::floor(t / 1.6f)) : eng::Vec2(std::floor(m), std::floor(-t / 2));
  return r;
}

TableRect clearTopStrip(const TableRect& table, const BarLayout& bar) {
  if (!bar.portrait) return table;
  const float stripBottom = std::floor(bar.topStripY - kTopStripHeightUnits * bar.barHeight / 2);
  // Continuing that 720 by 1280 frame with banner and notch, the table spans 527 to 963 and the
  // strip ends at 922, so the overlap of 41 is taken off the position alone.
  const float overlap = table.position.y + table.size.height - stripBottom;
  if (overlap <= 0) return table;
  TableRect r = table;
  // Down as far as the menu bar allows, then shorter by what is left.
  const float down = std::min(overlap, std::max(0.0f, r.position.y - bar.barHeight));
  r.position.y -= down;
  r.size.height -= overlap - down;
  return r;
}

}  // namespace table_layout
