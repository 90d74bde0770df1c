// The screen-layout figures: the menu bar in both orientations, with and without a notch, and the
// rectangle of the game's layer.
#include "table/bar_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using table_layout::BarSlot;

// The slot's integer value is the index into pieces, so the enum's order and the array's order
// must agree. The reference points into bar, which has to outlive it; keep the layout in a
// variable and don't pass a temporary.
const table_layout::Placement& piece(const table_layout::BarLayout& bar, BarSlot slot) {
  return bar.pieces[static_cast<int>(slot)];
}

TEST(BarLayout, LandscapeFullHdClampsTheBarAndSizesTheButtons) {
  // After the width and height come the flags for the banner, the notch and the challenge labels.
  // Orientation is not passed in: the layout works it out from the two sizes.
  const auto bar = table_layout::layoutBar(1920, 1080, false, false, false);
  EXPECT_FALSE(bar.portrait);
  EXPECT_FLOAT_EQ(bar.barHeight, 88);  // 120 clamped
  // The unit is the bar height less 2, and a button is two units wide and one high: 88 gives 86,
  // then 172 by 86, centred at half the bar height, 44.
  EXPECT_FLOAT_EQ(bar.unit, 86);
  for (BarSlot slot :
       {BarSlot::kMenu, BarSlot::kRedeal, BarSlot::kHint, BarSlot::kUndo, BarSlot::kAutoMove}) {
    EXPECT_FLOAT_EQ(piece(bar, slot).size.width, 172);
    EXPECT_FLOAT_EQ(piece(bar, slot).size.height, 86);
    EXPECT_FLOAT_EQ(piece(bar, slot).position.y, 44);
  }
  // Positions are centres, so a button at the edge sits a margin of 2.5% of the width plus half
  // its own width inside the screen: 48 + 86 = 134 on the left, 1920 - 86 - 48 = 1786 on the
  // right.
  EXPECT_FLOAT_EQ(piece(bar, BarSlot::kMenu).position.x, 0.025f * 1920 + 86);
  EXPECT_FLOAT_EQ(piece(bar, BarSlot::kHint).position.x, 1920 - 86 - 0.025f * 1920);
  EXPECT_FLOAT_EQ(piece(bar, BarSlot::kBackground).size.width, 1922);
  EXPECT_FLOAT_EQ(piece(bar, BarSlot::kBackground).size.height, 88);
  // The restart piece and the top strip are parked off screen in landscape.
  EXPECT_GT(piece(bar, BarSlot::kRestart).position.x, 1920);
  EXPECT_LT(piece(bar, BarSlot::kTopBackground).position.y, 0);
  EXPECT_FLOAT_EQ(bar.scoreLabel.scale, 88.0f / 128);
  EXPECT_FLOAT_EQ(bar.scoreLabel.position.x, 0.4f * 1920);
}

struct PortraitCase {
  bool notch;
  float allowance;
  float topStrip;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PortraitCase.
void PrintTo(const PortraitCase& c, std::ostream* os) {
  *os << (c.notch ? "with a notch" : "without a notch");
}

class PortraitBar : public testing::TestWithParam<PortraitCase> {};

TEST_P(PortraitBar, TopStripSitsBelowBannerAndNotch) {
  const PortraitCase c = GetParam();
  const auto bar = table_layout::layoutBar(1080, 1920, true, c.notch, false);
  EXPECT_TRUE(bar.portrait);
  EXPECT_FLOAT_EQ(bar.barHeight, 88);  // 158 clamped
  EXPECT_FLOAT_EQ(piece(bar, BarSlot::kMenu).position.y, 44);
  // Values such as 1696.2 have no exact float form, and neighbouring floats there are about 0.0001
  // apart, so a tolerance of 0.001 absorbs a few rounding steps.
  EXPECT_NEAR(bar.topAllowance, c.allowance, 1e-3);
  EXPECT_NEAR(bar.topStripY, c.topStrip, 1e-3);
  EXPECT_NEAR(piece(bar, BarSlot::kScorePanel).position.y, c.topStrip, 1e-3);
  EXPECT_NEAR(piece(bar, BarSlot::kTopBackground).size.height, 1.75f * 88, 1e-3);
  EXPECT_NEAR(bar.scoreLabel.position.y, c.topStrip, 1e-3);
  EXPECT_FLOAT_EQ(bar.scoreLabel.position.x, 540);
}

// The strip's centre lies 0.85 of the bar height below the allowance: 1920 - 149 - 74.8 = 1696.2.
// The notch adds 115 to the allowance and lowers the strip by the same amount, to 1581.2.
INSTANTIATE_TEST_SUITE_P(Notch, PortraitBar,
                         testing::Values(PortraitCase{false, 149, 1696.2f},
                                         PortraitCase{true, 264, 1581.2f}));

TEST(BarLayout, BarHeightFollowsTheWidthWithinItsLimits) {
  // The middle rows give a sixteenth of the width, 800 to 50 and 1280 to 80. The outer rows hit
  // the limits: 320 would give 20 and is raised to 40, 2560 would give 160 and is cut to 88.
  struct Row {
    float w, h, bar;
  } rows[] = {{320, 200, 40}, {800, 480, 50}, {1280, 800, 80}, {2560, 1440, 88}};
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(table_layout::layoutBar(r.w, r.h, false, false, false).barHeight, r.bar);
}

TEST(BarLayout, ChallengeLabelsAreStackedAtHalfScale) {
  const auto bar = table_layout::layoutBar(1920, 1080, false, false, true);
  EXPECT_FLOAT_EQ(bar.scoreLabel.scale, 88.0f / 256);
  // The two labels share the bar, centred at three quarters and one quarter of its height of 88.
  EXPECT_FLOAT_EQ(bar.scoreLabel.position.y, 66);
  EXPECT_FLOAT_EQ(bar.movesLabel.position.y, 22);
}

// Rows are filled by position, so swapping two of the neighbouring flags still compiles. The last
// four fields are the expected rectangle, with x and y its lower-left corner rather than its
// centre.
struct TableCase {
  const char* name;
  float w, h;
  bool notch, tablet, insets;
  int scale;
  float width, height, x, y;
};

class CenterTable : public testing::TestWithParam<TableCase> {};

TEST_P(CenterTable, GivesTheGameItsRectangle) {
  const TableCase c = GetParam();
  const auto r = table_layout::centerTable(c.w, c.h, c.notch, c.tablet, c.insets, c.scale);
  EXPECT_FLOAT_EQ(r.size.width, c.width) << c.name;
  EXPECT_FLOAT_EQ(r.size.height, c.height) << c.name;
  EXPECT_FLOAT_EQ(r.position.x, c.x) << c.name;
  EXPECT_FLOAT_EQ(r.position.y, c.y) << c.name;
}

// Where the width is cut, the rest is split evenly: 3000 by 1000 is held to 2.4 times the height,
// leaving (3000 - 2400) / 2 = 300 on each side. The tablet row starts at -25, so its layer hangs
// below the screen and its top is at 725.
INSTANTIATE_TEST_SUITE_P(
    Screens, CenterTable,
    testing::Values(TableCase{"portrait", 1080, 1920, false, false, false, 1, 1080, 774, 0, 716},
                    TableCase{"portrait notch", 1080, 1920, true, false, false, 1, 1080, 724, 0, 747},
                    TableCase{"landscape phone", 1920, 1080, false, false, false, 1, 1920, 1080, 0, 0},
                    TableCase{"wide phone scale 1", 2400, 1080, false, false, false, 1, 2400, 1080, 0, 0},
                    TableCase{"wide phone scale 3", 2400, 1080, false, false, false, 3, 1920, 1080, 240, 0},
                    TableCase{"very wide", 3000, 1000, false, false, false, 1, 2400, 1000, 300, 0},
                    TableCase{"insets", 1920, 1080, false, false, true, 1, 1440, 1080, 240, 0},
                    TableCase{"tablet landscape", 1280, 800, false, true, false, 1, 1280, 750, 0, -25},
                    TableCase{"scale 3 tall layer", 1280, 1200, false, false, false, 3, 1202, 1200, 39, 0}),
    [](const testing::TestParamInfo<TableCase>& row) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique; a case name with other punctuation would need more replacing here.
      std::string n = row.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The bottom of the portrait top strip, in points from the bottom of the screen.
float stripBottom(const table_layout::BarLayout& bar) {
  // A placement's y is its centre and grows upwards, so half the height is taken off to reach the
  // lower edge.
  const auto& strip = piece(bar, BarSlot::kTopBackground);
  return strip.position.y - strip.size.height / 2;
}

TEST(ClearTopStrip, APortraitTableStartsBelowTheScoreStrip) {
  // Both branches below expect the height unchanged, so a row belongs here only if the whole table
  // fits between the menu bar and the strip.
  struct Row {
    const char* name;
    float w, h;
    bool banner;
  } rows[] = {{"tablet portrait", 768, 1024, true},
              {"tablet portrait, no banner", 768, 1024, false},
              {"squarish portrait", 1000, 1100, true},
              {"phone portrait", 1080, 1920, true},
              {"tall portrait", 800, 1280, true}};
  for (const Row& row : rows) {
    const auto bar = table_layout::layoutBar(row.w, row.h, row.banner, false, false);
    const auto centred = table_layout::centerTable(row.w, row.h, false, false, false, 1);
    const auto r = table_layout::clearTopStrip(centred, bar);
    EXPECT_LE(r.position.y + r.size.height, stripBottom(bar)) << row.name;
    EXPECT_GE(r.position.y, bar.barHeight) << row.name << ": the table reaches into the menu bar";
    EXPECT_FLOAT_EQ(r.size.width, centred.size.width) << row.name;
    EXPECT_FLOAT_EQ(r.position.x, centred.position.x) << row.name;
    // A rectangle already clear of the strip is left exactly where centerTable put it.
    if (centred.position.y + centred.size.height <= stripBottom(bar)) {
      EXPECT_FLOAT_EQ(r.position.y, centred.position.y) << row.name;
      EXPECT_FLOAT_EQ(r.size.height, centred.size.height) << row.name;
    } else {
      // Moved down whole while there is room above the menu bar.
      EXPECT_FLOAT_EQ(r.size.height, centred.size.height) << row.name;
    }
  }
}

TEST(ClearTopStrip, ATableWithNoRoomBelowIsShortened) {
  const auto bar = table_layout::layoutBar(768, 1024, true, false, false);
  table_layout::TableRect tall;
  // Built by hand with its top at 1000 and too high for the gap, so moving it down is not enough
  // and it must fill the gap exactly.
  tall.size = eng::Size(768, 900);
  tall.position = eng::Vec2(0, 100);
  const auto r = table_layout::clearTopStrip(tall, bar);
  EXPECT_FLOAT_EQ(r.position.y, bar.barHeight);
  // Rounding down keeps the top edge on a whole point without crossing the strip; rounding to
  // nearest could go up and overlap it.
  EXPECT_FLOAT_EQ(r.position.y + r.size.height, std::floor(stripBottom(bar)));
}

TEST(ClearTopStrip, LandscapeIsLeftAlone) {
  const auto bar = table_layout::layoutBar(1280, 800, false, false, false);
  // This tablet table starts at -25, below the top of the menu bar, and the strip is parked off
  // screen. Applying the portrait rules here would move or shorten it.
  const auto centred = table_layout::centerTable(1280, 800, false, true, false, 1);
  const auto r = table_layout::clearTopStrip(centred, bar);
  EXPECT_FLOAT_EQ(r.position.y, centred.position.y);
  EXPECT_FLOAT_EQ(r.size.height, centred.size.height);
}

TEST(CenterTable, NearestRoundsHalvesAwayFromZero) {
  // The halves tell this rounding from its neighbours: rounding to even would turn 2.5 into 2, and
  // floor(x + 0.5) would turn -2.5 into -2.
  EXPECT_FLOAT_EQ(table_layout::nearest(2.5f), 3);
  EXPECT_FLOAT_EQ(table_layout::nearest(-2.5f), -3);
  EXPECT_FLOAT_EQ(table_layout::nearest(2.49f), 2);
}

}  // namespace
