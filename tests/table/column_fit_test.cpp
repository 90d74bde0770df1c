// Every card of every offered game stays on screen and clear of the menu bar, with each column loaded
// as long as the game lets it grow, in landscape and portrait windows from tablet to small phone. The
// cards are read through the script's "print cards", so the check sees what a script sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/card_game.h"
#include "game/tw_games.h"
#include "menus/game_picker.h"
#include "pieces/card.h"
#include "pieces/multi_deck.h"
#include "pieces/stack.h"
#include "script_runner.h"
#include "table/bar_layout.h"
#include "table/tarrow_solitaire.h"
#include "table_fixture.h"
#include "tools/artgen/card_geometry.hpp"

namespace {

constexpr int kColumnTag = 2;
constexpr int kStockTag = 1;
constexpr int kFoundationTag = 3;
// Long enough for an animated deal to end and the columns' squeeze to run after it.
constexpr int kSettleFrames = 400;
// Rounding of the layout's floors; a card may touch an edge.
constexpr float kSlack = 0.51f;

// How far a game's fanned holders can grow beyond the deal: `extraUp` face-up cards on top of what the
// deal puts there (a run down from the dealt top card to the ace is 12 more), on the holders with `tag`.
struct Growth {
  int game;
  int tag;
  int extraUp;
};

// Games whose piles cannot be built on keep their dealt length; the Osmosis foundations fan sideways
// and take a whole suit.
const Growth kGrowth[] = {
    {kGolf, kColumnTag, 0},
    {kGolfAroundCorner, kColumnTag, 0},
    {kClockPatience, kColumnTag, 0},
    {kOsmosis, kColumnTag, 0},
    {kOsmosis, kFoundationTag, 12},
    {kOsmosisByTheBook, kColumnTag, 0},
    {kOsmosisByTheBook, kFoundationTag, 12},
};

std::vector<Growth> growthFor(int game) {
  std::vector<Growth> out;
  for (const Growth& g : kGrowth)
    if (g.game == game) out.push_back(g);
  if (out.empty()) out.push_back({game, kColumnTag, 12});
  return out;
}

struct Record {
  int holder;
  int serial;
  bool faceUp;
};

std::vector<Record> recordsOf(const std::string& state) {
  std::vector<Record> out;
  for (std::size_t at = 2; at + CardGame::kStateRecordLength <= state.size();
       at += CardGame::kStateRecordLength) {
    const std::string r = state.substr(at, CardGame::kStateRecordLength);
    out.push_back({std::stoi(r.substr(1, 2)), std::stoi(r.substr(4, 3)), r[8] == '1'});
  }
  return out;
}

std::string stateOf(const std::string& header, const std::vector<Record>& records) {
  std::string s = header;
  char text[16];
  for (const Record& r : records) {
    std::snprintf(text, sizeof text, "-%02d-%03d-%d", r.holder, r.serial, r.faceUp ? 1 : 0);
    s += text;
  }
  return s;
}

// The dealt position with holder `target` grown by `extra` face-up cards, taken from the stock first
// and then from the tops of the other holders; the pack stays whole.
std::string grown(const std::string& dealt, int target, int extra, const std::map<int, int>& tags) {
  std::vector<Record> records = recordsOf(dealt);
  std::vector<Record> moved;
  auto take = [&](bool stockOnly) {
    for (int i = static_cast<int>(records.size()) - 1; i >= 0 && static_cast<int>(moved.size()) < extra;
         --i) {
      const Record& r = records[static_cast<std::size_t>(i)];
      if (r.holder == target) continue;
      const auto tag = tags.find(r.holder);
      if (stockOnly && (tag == tags.end() || tag->second != kStockTag)) continue;
      moved.push_back({target, r.serial, true});
      records.erase(records.begin() + i);
    }
  };
  take(true);
  take(false);
  std::stable_partition(records.begin(), records.end(), [&](const Record& r) { return r.holder != target; });
  records.insert(records.end(), moved.begin(), moved.end());
  return stateOf(dealt.substr(0, 2), records);
}

struct Shown {
  int holder;
  int serial;
  float x, y, w, h;
};

struct Table {
  std::vector<Shown> cards;
  bool barShown = false;
  float barTop = 0;
  // In portrait, the bottom of the top strip holding the score; else the top of the screen.
  float ceiling = 0;
};

Table printedCards() {
  std::ostringstream out, err;
  ScriptRunner runner(out, err);
  EXPECT_TRUE(runner.runLine("print cards", 1)) << err.str();
  Table t;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    if (line.rfind("bar", 0) == 0) {
      std::string bar, x;
      float y = 0, w = 0, h = 0;
      words >> bar >> x;
      t.barShown = x != "none";
      if (t.barShown) {
        words >> y >> w >> h;
        t.barTop = y + h;
      }
      continue;
    }
    Shown s{};
    int up = 0;
    std::string frame;
    words >> s.holder >> s.serial >> up >> frame >> s.x >> s.y >> s.w >> s.h;
    EXPECT_FALSE(words.fail()) << "bad line: " << line;
    t.cards.push_back(s);
  }
  return t;
}

// Every card inside the visible area, above the bar and, in portrait, below the score strip; returns a
// line per card that is not.
std::string misplaced(const Table& t, float width, float height) {
  std::ostringstream out;
  const float floorY = t.barShown ? t.barTop : 0;
  const float ceiling = t.ceiling > 0 ? t.ceiling : height;
  for (const Shown& c : t.cards) {
    if (c.x >= -kSlack && c.x + c.w <= width + kSlack && c.y >= floorY - kSlack &&
        c.y + c.h <= ceiling + kSlack)
      continue;
    out << "  holder " << c.holder << " card " << c.serial << " at " << c.x << ' ' << c.y << ' ' << c.w << ' '
        << c.h << " (bar top " << floorY << ", ceiling " << ceiling << ")\n";
  }
  return out.str();
}

// The bottom of the top strip for this screen, as the table lays it out, or 0 in landscape.
float stripBottom(float width, float height) {
  const table_layout::BarLayout bar =
      table_layout::layoutBar(width, height, TarrowSolitaire::instance()->canShowBanner(),
                              TarrowSolitaire::instance()->hasNotch(), false);
  if (!bar.portrait) return 0;
  const table_layout::Placement& strip = bar.pieces[static_cast<int>(table_layout::BarSlot::kTopBackground)];
  return strip.position.y - strip.size.height / 2;
}

struct Screen {
  const char* name;
  float width;
  float height;
};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.name;
}

class ColumnFit : public TableFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(ColumnFit, LongestColumnsStayOnScreenAndAboveTheBar) {
  const Screen screen = GetParam();
  launch(screen.width, screen.height);
  eng::Director::getInstance()->setDrawEnabled(false);
  const float ceiling = stripBottom(screen.width, screen.height);
  int checked = 0;
  for (int g : game_picker::offeredGames(getHumanNameForGame)) {
    table()->startGameNumbered(static_cast<TWGames>(g), true);
    step(kSettleFrames);
    ASSERT_NE(game(), nullptr);
    const std::string dealt = game()->stateString();
    std::map<int, int> tags;
    std::map<int, std::pair<int, int>> dealtCounts;  // holder -> (down, up)
    for (const Record& r : recordsOf(dealt)) {
      auto& c = dealtCounts[r.holder];
      (r.faceUp ? c.second : c.first)++;
    }
    std::vector<int> fans;
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = BitHolder::getUndoBitFor(i);
      tags[i] = h->getTag();
      auto* stack = dynamic_cast<Stack*>(h);
      if (stack && (stack->getSpacing().width != 0 || stack->getSpacing().height != 0)) fans.push_back(i);
    }
    // The deal itself first.
    {
      Table t = printedCards();
      t.ceiling = ceiling;
      EXPECT_EQ(misplaced(t, screen.width, screen.height), "")
          << getHumanNameForGame(g) << " (" << g << ") after the deal, " << screen.name;
    }
    for (const Growth& growth : growthFor(g)) {
      for (int holder : fans) {
        if (tags[holder] != growth.tag) continue;
        const std::string state = grown(dealt, holder, growth.extraUp, tags);
        table()->loadDealAsStart(state);
        step(kSettleFrames);
        Table t = printedCards();
        t.ceiling = ceiling;
        ++checked;
        const auto counts = dealtCounts[holder];
        EXPECT_EQ(misplaced(t, screen.width, screen.height), "")
            << getHumanNameForGame(g) << " (" << g << ") holder " << holder << " with " << counts.first
            << " down and " << counts.second + growth.extraUp << " up, " << screen.name << "\n"
            << state;
      }
    }
  }
  EXPECT_GT(checked, 100) << "the games' columns were not found";
}

// The thinnest strip of a buried face-up card, as a share of the card, over every fan of every offered game
// as it is dealt: the face art's corner index is sized for it.
class StripWidth : public TableFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(StripWidth, FannedStripsAreNoThinnerThanTheFacesAreDrawnFor) {
  const Screen screen = GetParam();
  launch(screen.width, screen.height);
  eng::Director::getInstance()->setDrawEnabled(false);
  double down = 1, side = 1;
  std::string downAt, sideAt;
  for (int g : game_picker::offeredGames(getHumanNameForGame)) {
    table()->startGameNumbered(static_cast<TWGames>(g), true);
    step(2);
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      // A three-card waste shows the two cards under its top card a fixed step to the side.
      if (auto* waste = dynamic_cast<MultiDeck*>(BitHolder::getUndoBitFor(i));
          waste && waste->getShowMultiple()) {
        const float step = std::floor(waste->getContentSize().width / MultiDeck::kFanSteps);
        if (step / Card::cardSize().width < side) {
          side = step / Card::cardSize().width;
          sideAt = std::string(getHumanNameForGame(g)) + " waste " + std::to_string(i);
        }
      }
      auto* stack = dynamic_cast<Stack*>(BitHolder::getUndoBitFor(i));
      if (!stack || stack->getCardCount() < 2) continue;
      const eng::Size card = stack->cards().front()->getContentSize() * stack->cards().front()->getScaleY();
      for (int k = 0; k + 1 < stack->getCardCount(); ++k) {
        auto* c = dynamic_cast<Card*>(stack->cards().at(static_cast<std::size_t>(k)));
        if (!c || !c->isFaceUp()) continue;
        // The layout's own step, before any squeeze of a long column.
        const eng::Vec2 d = stack->positionForIndex(k + 1, 1) - stack->positionForIndex(k, 1);
        const std::string where = std::string(getHumanNameForGame(g)) + " holder " + std::to_string(i);
        if (std::abs(d.y) > 0.5f && std::abs(d.y) / card.height < down) {
          down = std::abs(d.y) / card.height;
          downAt = where;
        }
        if (std::abs(d.x) > 0.5f && std::abs(d.x) / card.width < side) {
          side = std::abs(d.x) / card.width;
          sideAt = where;
        }
      }
    }
  }
  std::printf("thinnest strips at %s: down %.3f (%s), sideways %.3f (%s)\n", screen.name, down,
              downAt.c_str(), side, sideAt.c_str());
  EXPECT_GE(down, artgen::kThinnestDownStrip) << downAt;
  EXPECT_GE(side, artgen::kThinnestSideStrip) << sideAt;
}

std::string screenName(const ::testing::TestParamInfo<Screen>& p) {
  return std::string("s") + std::to_string(static_cast<int>(p.param.width)) + "x" +
         std::to_string(static_cast<int>(p.param.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, ColumnFit,
                         ::testing::Values(Screen{"1280x800", 1280, 800}, Screen{"800x1280", 800, 1280},
                                           Screen{"768x1024", 768, 1024}, Screen{"640x480", 640, 480},
                                           Screen{"480x320", 480, 320}),
                         screenName);
// The faces are drawn for the strips of these two.
INSTANTIATE_TEST_SUITE_P(Screens, StripWidth,
                         ::testing::Values(Screen{"1280x800", 1280, 800}, Screen{"640x480", 640, 480}),
                         screenName);

}  // namespace
