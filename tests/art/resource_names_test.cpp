// Every resource name the game asks for must resolve: to a frame of a generated sheet, or to a file found by
// name in the resource folders. Where the game registers a particular sheet before asking for a frame, the
// frame must be in that sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "resource_files.hpp"

namespace arttest {
namespace {

std::string format_name(const char* pattern, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

std::vector<std::string> numbered(const char* pattern, int first, int last) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) names.push_back(format_name(pattern, n));
  return names;
}

// Frames the table, the pieces and the menus look up by name, wherever they come from.
std::vector<std::string> frames_asked_for() {
  std::vector<std::string> names = {
      "card5a.png", "newcardback.png", "card6a.png", "ip_deck_mask.png", "card_highlight.png",
      // Empty places.
      "felt_a.png", "felt_j.png", "felt_q.png", "felt_k.png", "felt_02.png", "felt_03.png",
      // Menu bar and play indicators.
      "ip_back.png", "ip_back_top.png", "ip_menu.png", "ip_restart.png", "ip_restart_challenge.png",
      "ip_redeal.png", "ip_redeal_red.png", "ip_winnable_redeal_green.png", "ip_winnable_redeal_red.png",
      "ip_shuffle.png", "ip_hint_green.png", "ip_hint_yellow.png", "ip_hint_red.png", "ip_undo.png",
      "ip_undo_green.png", "ip_automove.png", "ip_automove_gray.png", "ip_scale.png", "ip_score.png",
      // Dialogs and menus.
      "banner_15.png", "banner_16.png", "banner_18.png", "banner_19.png", "ip_reset_stats.png",
      "ip_cash_reset.png", "ip_top_easy.png", "ip_top_medium.png", "ip_top_hard.png", "game_hi.png",
      "ip_selectphone.png",
      // Still wallpapers.
      "background_01.jpg", "nighthawks.jpg", "ocean1080.jpg", "summersky1080.jpg", "sunflowers1080.jpg",
      "feltboard.jpg",
      // Wallpaper previews, one per wallpaper name.
      "wp_water.jpg", "wp_fireflies.jpg", "wp_background_01.jpg", "wp_nighthawks.jpg", "wp_ocean1080.jpg",
      "wp_summersky1080.jpg", "wp_sunflowers1080.jpg", "wp_feltboard.jpg", "wp_custom.png"};
  for (const auto& group :
       {numbered("felt_%d.png", 0, 10), numbered("b%02d.png", 0, 99), numbered("ip_challenge_%d.png", 0, 3),
        numbered("%d.png", 1, 52), numbered("c%d.png", 1, 52), numbered("i%d.png", 1, 52),
        numbered("ii%d.png", 1, 52), numbered("e%d.png", 1, 52), numbered("water%d.png", 0, 19),
        numbered("fly%d.png", 0, 19)}) {
    names.insert(names.end(), group.begin(), group.end());
  }
  names.push_back("b99p.png");
  // The game picker's picture numbers, by catalogue index.
  const int pictures[] = {0,  1,  2,  3,  4,  5,  6,  7,  40, 8,  9,  10, 11, 12, 13, 14, 15, 16,
                          17, 18, 39, 19, 20, 21, 38, 22, 23, 24, 0,  26, 0,  28, 29, 30, 31, 32,
                          34, 35, 36, 37, 41, 63, 64, 65, 66, 54, 55, 56, 57, 58, 43, 68, 33, 10};
  for (int p : pictures) names.push_back(format_name("game_%d.png", p));
  return names;
}

TEST(ResourceNames, EveryFrameTheGameAsksForResolves) {
  const Sheets& sheets = all_sheets();
  ASSERT_TRUE(sheets.errors.empty()) << sheets.errors.front();
  std::vector<std::string> missing;
  for (const std::string& name : frames_asked_for()) {
    if (sheets.sheet_of(name).empty()) missing.push_back(name);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " frames missing, the first: " << missing.front();
}

// The game registers one sheet per face set (and one per wallpaper kind) and then asks for its frames.
TEST(ResourceNames, FramesLiveInTheSheetTheGameRegistersForThem) {
  struct Case {
    const char* pattern;
    int first, last;
    std::set<std::string> sheets;
  };
  const std::vector<Case> cases = {
      {"%d.png", 1, 52, {"ipcardshd"}},
      {"c%d.png", 1, 52, {"ipcards-classichd"}},
      {"ii%d.png", 1, 52, {"ipcards-classichd"}},
      {"i%d.png", 1, 52, {"ipcards-cleanhd"}},
      {"e%d.png", 1, 52, {"easyreadHD-0", "easyreadHD-1"}},
      {"water%d.png", 0, 0, {"forest-hd0"}},
      {"fly%d.png", 0, 0, {"fly-hd0"}},
      {"water%d.png", 1, 19, {"forest-hd0", "forest-hd1", "forest-hd2", "forest-hd3", "forest-hd4"}},
      {"fly%d.png", 1, 19, {"fly-hd0", "fly-hd1", "fly-hd2", "fly-hd3", "fly-hd4"}},
  };
  const Sheets& sheets = all_sheets();
  for (const Case& c : cases) {
    for (int n = c.first; n <= c.last; ++n) {
      const std::string name = format_name(c.pattern, n);
      EXPECT_EQ(c.sheets.count(sheets.sheet_of(name)), 1u)
          << name << " is in '" << sheets.sheet_of(name) << "'";
    }
  }
  for (const char* still : {"background_01.jpg", "nighthawks.jpg", "ocean1080.jpg", "summersky1080.jpg",
                            "sunflowers1080.jpg", "feltboard.jpg"}) {
    EXPECT_EQ(sheets.sheet_of(still), "wallpapers") << still;
  }
  for (const std::string& name : frames_asked_for()) {
    if (name.rfind("wp_", 0) == 0) {
      EXPECT_EQ(sheets.sheet_of(name), "ippreview") << name;
    }
  }
}

// An animation plays frames 0, 1, 2, ... until the next number is missing, so the numbers must not have gaps,
// and the loop should be long enough to look like motion.
TEST(ResourceNames, AnimationFramesAreContiguousAndLongEnough) {
  const Sheets& sheets = all_sheets();
  for (const char* pattern : {"water%d.png", "fly%d.png"}) {
    int count = 0;
    while (!sheets.sheet_of(format_name(pattern, count)).empty()) ++count;
    EXPECT_GE(count, 20) << pattern;
    int stray = 0;
    for (const auto& [stem, sheet] : sheets.by_stem) {
      for (const auto& [name, frame] : sheet.frames) {
        int n = -1;
        char tail[8] = {};
        const std::string stem_pattern = std::string(pattern).substr(0, std::string(pattern).find('%'));
        if (name.rfind(stem_pattern, 0) == 0 &&
            std::sscanf(name.c_str() + stem_pattern.size(), "%d%7s", &n, tail) == 2 && n >= count) {
          ++stray;
        }
      }
    }
    EXPECT_EQ(stray, 0) << "frames of " << pattern << " beyond a gap would never play";
  }
}

// Sheets are registered by these names, with textures named as the game names them; files are loaded by name.
TEST(ResourceNames, SheetsTexturesAndFilesExist) {
  const std::vector<std::pair<std::string, std::string>> registered = {
      {"ipcards-cleanhd.plist", "ipcards-cleanhd.pvr.ccz"},
      {"ipcardshd.plist", "ipcardshd.pvr.ccz"},
      {"ipcards-classichd.plist", "ipcards-classichd.pvr.ccz"},
      {"easyreadHD-0.plist", "easyreadHD-0.png"},
      {"easyreadHD-1.plist", "easyreadHD-1.png"},
      {"twuielementsHD.plist", "twuielementsHD.pvr.ccz"},
      {"twuigames.plist", "twuigames.pvr.ccz"},
      {"twextras.plist", "twextras.png"},
      {"wallpapers.plist", "wallpapers.pkm"},
      {"ippreview.plist", "ippreview.png"},
      {"forest-hd0.plist", "forest-hd0.pkm"},
      {"forest-hd1.plist", "forest-hd1.pkm"},
      {"forest-hd2.plist", "forest-hd2.pkm"},
      {"forest-hd3.plist", "forest-hd3.pkm"},
      {"forest-hd4.plist", "forest-hd4.pkm"},
      {"fly-hd0.plist", "fly-hd0.pkm"},
      {"fly-hd1.plist", "fly-hd1.pkm"},
      {"fly-hd2.plist", "fly-hd2.pkm"},
      {"fly-hd3.plist", "fly-hd3.pkm"},
      {"fly-hd4.plist", "fly-hd4.pkm"},
  };
  for (const auto& [plist, texture] : registered) {
    EXPECT_FALSE(find_file(plist).empty()) << plist;
    EXPECT_FALSE(find_file(texture).empty()) << texture;
  }
  for (const char* file : {"card6a.png", "gamefont.fnt", "gamefont.png", "cards_deal0.wav", "cards_deal1.wav",
                           "cards_deal2.wav", "click.wav", "winsound.wav"}) {
    EXPECT_FALSE(find_file(file).empty()) << file;
  }
  EXPECT_TRUE(find_file("no_such_frame.png").empty());
}

}  // namespace
}  // namespace arttest
