// The sheets themselves: well-formed frame lists whose frames lie inside their textures, do not overlap, are
// unique across sheets, and hold the pictures they claim to (card-sized fronts in the right colours).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "resource_files.hpp"

namespace arttest {
namespace {

namespace fs = std::filesystem;

constexpr int kPadding = 2;

namespace {

// Width and height of a PNG file from its IHDR chunk (big-endian at bytes 16..23); nullopt when the
// file is missing or is not a PNG.
std::optional<std::pair<int, int>> png_size(const std::string& file) {
  const auto png = read_file(resource_dir() + "/atlases/" + file);
  if (!png || png->size() < 24 || png->compare(1, 3, "PNG") != 0) return std::nullopt;
  auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>((*png)[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>((*png)[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>((*png)[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>((*png)[at + 3]));
  };
  return std::pair{static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// The texture a frame lies in: its own page, else the sheet's texture.
std::string texture_of(const SheetFile& sheet, const SheetFrame& f) {
  return f.texture.empty() ? sheet.texture : f.texture;
}

}  // namespace

TEST(Sheets, FrameListsParseAndMatchTheirTextures) {
  const Sheets& sheets = all_sheets();
  ASSERT_TRUE(sheets.errors.empty()) << sheets.errors.front();
  ASSERT_GE(sheets.by_stem.size(), 20u);
  for (const auto& [stem, sheet] : sheets.by_stem) {
    SCOPED_TRACE(stem);
    EXPECT_EQ(sheet.format, 2);
    EXPECT_EQ(sheet.texture, stem + ".png");
    const auto size = png_size(sheet.texture);
    ASSERT_TRUE(size.has_value()) << sheet.texture;
    EXPECT_EQ(size->first, sheet.width);
    EXPECT_EQ(size->second, sheet.height);
    EXPECT_LE(std::max(sheet.width, sheet.height), 4096)
        << "textures larger than 4096 do not load everywhere";
    // Further texture pages are named after the sheet and are PNGs of a loadable size too.
    for (const auto& [name, f] : sheet.frames) {
      if (f.texture.empty()) continue;
      EXPECT_EQ(f.texture.rfind(stem + "-", 0), 0u) << name << " lies in " << f.texture;
      const auto page = png_size(f.texture);
      ASSERT_TRUE(page.has_value()) << name << " lies in " << f.texture;
      EXPECT_LE(std::max(page->first, page->second), 4096) << f.texture;
    }
  }
}

TEST(Sheets, FramesLieInsideTheTextureWithPaddingAndNoOverlap) {
  for (const auto& [stem, sheet] : all_sheets().by_stem) {
    SCOPED_TRACE(stem);
    std::vector<std::pair<std::string, Rect>> rects;
    std::vector<std::string> textures;
    for (const auto& [name, f] : sheet.frames) {
      EXPECT_FALSE(f.rotated) << name;
      EXPECT_GT(f.frame.w, 0) << name;
      EXPECT_GT(f.frame.h, 0) << name;
      EXPECT_EQ(f.source_w, f.frame.w) << name;
      EXPECT_EQ(f.source_h, f.frame.h) << name;
      EXPECT_GE(f.frame.x, kPadding) << name;
      EXPECT_GE(f.frame.y, kPadding) << name;
      const auto size =
          f.texture.empty() ? std::optional(std::pair{sheet.width, sheet.height}) : png_size(f.texture);
      ASSERT_TRUE(size.has_value()) << name;
      EXPECT_LE(f.frame.x + f.frame.w + kPadding, size->first) << name;
      EXPECT_LE(f.frame.y + f.frame.h + kPadding, size->second) << name;
      rects.emplace_back(name, f.frame);
      textures.push_back(texture_of(sheet, f));
    }
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        // Frames on different pages do not share pixels.
        if (textures[i] != textures[j]) continue;
        const Rect& a = rects[i].second;
        const Rect& b = rects[j].second;
        // With the padding around each frame, neighbours keep at least that much space between them.
        const bool apart = a.x + a.w + kPadding <= b.x || b.x + b.w + kPadding <= a.x ||
                           a.y + a.h + kPadding <= b.y || b.y + b.h + kPadding <= a.y;
        EXPECT_TRUE(apart) << rects[i].first << " and " << rects[j].first << " touch";
      }
    }
  }
}

// A new table decodes the interface sheet's first texture only when everything it shows lies there:
// the frames Klondike, Freecell and Spider draw without a dialog (read off their first frames, plus
// the other states of the buttons they show), while the dialogs' pieces and the backs and felts other
// games or settings show lie on further pages, so the first texture stays a fraction of the sheet.
TEST(Sheets, APlainTableDrawsTheInterfaceSheetsFirstTextureOnly) {
  const auto it = all_sheets().by_stem.find("twuielementsHD");
  ASSERT_NE(it, all_sheets().by_stem.end());
  const SheetFile& sheet = it->second;
  const char* const on_table[] = {
      "newcardback.png",   "ip_deck_mask.png", "card_highlight.png", "felt_a.png",
      "felt_k.png",        "felt_02.png",      "felt_03.png",        "b00.png",
      "b24.png",           "b50.png",          "b99p.png",           "ip_back.png",
      "ip_back_top.png",   "ip_menu.png",      "ip_restart.png",     "ip_redeal.png",
      "ip_scale.png",      "ip_score.png",     "ip_undo.png",        "ip_undo_green.png",
      "ip_hint_green.png", "ip_hint_red.png",  "ip_automove.png",    "ip_automove_gray.png",
      "ip_challenge_0.png"};
  for (const char* name : on_table) {
    const auto f = sheet.frames.find(name);
    ASSERT_NE(f, sheet.frames.end()) << name;
    EXPECT_EQ(texture_of(sheet, f->second), sheet.texture) << name;
  }
  for (const char* name : {"btn_normal.png", "panel_dark.png", "card5a.png", "felt_q.png", "felt_7.png"}) {
    const auto f = sheet.frames.find(name);
    ASSERT_NE(f, sheet.frames.end()) << name;
    EXPECT_NE(texture_of(sheet, f->second), sheet.texture) << name;
  }
  std::set<std::string> others;
  for (const auto& [name, f] : sheet.frames)
    if (!f.texture.empty()) others.insert(f.texture);
  long long rest = 0;
  for (const std::string& page : others) {
    const auto size = png_size(page);
    ASSERT_TRUE(size.has_value()) << page;
    rest += static_cast<long long>(size->first) * size->second;
  }
  EXPECT_LT(static_cast<long long>(sheet.width) * sheet.height, rest)
      << "the first texture holds more than the pieces a table shows";
}

// The renderer turns a frame's float texture coordinates (edge / texture size) back into pixels by
// scaling and truncating; on the table's interface pages every frame edge must come back to its own
// pixel, or a piece is drawn a row of its padding off.
TEST(Sheets, InterfaceFrameEdgesMapBackToTheirPixels) {
  const SheetFile& sheet = all_sheets().by_stem.at("twuielementsHD");
  auto maps_back = [](int edge, int size) {
    const float coordinate = static_cast<float>(edge) / static_cast<float>(size);
    return static_cast<int>(coordinate * static_cast<float>(size)) == edge;
  };
  int checked = 0;
  for (const auto& [name, f] : sheet.frames) {
    // The dialogs' page keeps the layout it has always been drawn with.
    if (f.texture == "twuielementsHD-1.png") continue;
    const auto size =
        f.texture.empty() ? std::optional(std::pair{sheet.width, sheet.height}) : png_size(f.texture);
    ASSERT_TRUE(size.has_value()) << name;
    for (int x : {f.frame.x, f.frame.x + f.frame.w})
      EXPECT_TRUE(maps_back(x, size->first)) << name << " x " << x;
    for (int y : {f.frame.y, f.frame.y + f.frame.h})
      EXPECT_TRUE(maps_back(y, size->second)) << name << " y " << y;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// The frame cache keeps one frame per name; a name in two sheets would depend on the loading order.
TEST(Sheets, NoFrameNameIsInTwoSheets) {
  std::map<std::string, std::string> owner;
  for (const auto& [stem, sheet] : all_sheets().by_stem) {
    for (const auto& [name, f] : sheet.frames) {
      const auto [it, fresh] = owner.emplace(name, stem);
      EXPECT_TRUE(fresh) << name << " is in " << it->second << " and " << stem;
    }
  }
}

TEST(Sheets, ResourcesStayUnderThirtyMebibytes) {
  uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(resource_dir())) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  EXPECT_LT(total, 30u * 1024 * 1024);
  EXPECT_GT(total, 1u * 1024 * 1024) << "suspiciously little was generated";
}

struct Ink {
  double red_minus_blue = 0, green_minus_red = 0, blue_minus_red = 0;
  double darkness = 0;
  int count = 0;
};

// The average colour of the clearly non-paper pixels of a card's middle part.
Ink ink_of(const FramePixels& f) {
  Ink ink;
  const Rect& r = f.rect();
  for (int y = r.h / 4; y < r.h * 3 / 4; ++y) {
    for (int x = r.w / 6; x < r.w * 5 / 6; ++x) {
      const uint8_t* p = f.at(x, y);
      const int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
      if (lum > 170) continue;
      ink.red_minus_blue += p[0] - p[2];
      ink.green_minus_red += p[1] - p[0];
      ink.blue_minus_red += p[2] - p[0];
      ink.darkness += 255 - lum;
      ++ink.count;
    }
  }
  if (ink.count > 0) {
    ink.red_minus_blue /= ink.count;
    ink.green_minus_red /= ink.count;
    ink.blue_minus_red /= ink.count;
    ink.darkness /= ink.count;
  }
  return ink;
}

TEST(CardFaces, AreCardSizedRoundedAndOpaqueInside) {
  std::set<std::pair<int, int>> sizes;
  for (const char* prefix : {"", "c", "i", "ii", "e"}) {
    for (int serial = 1; serial <= 52; ++serial) {
      const std::string name = prefix + std::to_string(serial) + ".png";
      FramePixels f(name);
      ASSERT_TRUE(f.ok()) << name;
      sizes.insert({f.rect().w, f.rect().h});
      EXPECT_EQ(f.rect().h * 2, f.rect().w * 3) << name << ": cards are 1.5 times as high as wide";
      EXPECT_EQ(f.at(f.rect().w / 2, f.rect().h / 2)[3], 255) << name;
      EXPECT_EQ(f.at(0, 0)[3], 0) << name << ": the corner should be rounded off";
    }
  }
  for (const char* chrome : {"card5a.png", "newcardback.png", "card6a.png", "ip_deck_mask.png"}) {
    FramePixels f(chrome);
    ASSERT_TRUE(f.ok()) << chrome;
    sizes.insert({f.rect().w, f.rect().h});
  }
  EXPECT_EQ(sizes.size(), 1u) << "faces, backs and the picture frame must share one size";
  EXPECT_GE(sizes.begin()->first, 200);
}

// Suits 0 and 3 share a colour and 1 and 2 the other; in the four-colour set every suit has its own hue.
// (Court cards carry gold as well, so the pip cards show the colours.)
TEST(CardFaces, SuitColoursFollowTheColourRule) {
  for (const char* prefix : {"", "c", "i", "ii"}) {
    for (int rank : {1, 5, 10}) {
      const Ink clubs = ink_of(FramePixels(prefix + std::to_string(rank) + ".png"));
      const Ink diamonds = ink_of(FramePixels(prefix + std::to_string(13 + rank) + ".png"));
      const Ink hearts = ink_of(FramePixels(prefix + std::to_string(26 + rank) + ".png"));
      const Ink spades = ink_of(FramePixels(prefix + std::to_string(39 + rank) + ".png"));
      SCOPED_TRACE(std::string(prefix) + " rank " + std::to_string(rank));
      for (const Ink* red : {&diamonds, &hearts}) {
        ASSERT_GT(red->count, 100);
        EXPECT_GT(red->red_minus_blue, 60);
      }
      for (const Ink* black : {&clubs, &spades}) {
        ASSERT_GT(black->count, 100);
        EXPECT_LT(black->red_minus_blue, 40);
      }
    }
  }
  const Ink clubs = ink_of(FramePixels("e1.png"));
  const Ink diamonds = ink_of(FramePixels("e14.png"));
  const Ink hearts = ink_of(FramePixels("e27.png"));
  const Ink spades = ink_of(FramePixels("e40.png"));
  EXPECT_GT(clubs.green_minus_red, 40) << "easy-read clubs are green";
  EXPECT_GT(diamonds.blue_minus_red, 60) << "easy-read diamonds are blue";
  EXPECT_GT(hearts.red_minus_blue, 60) << "easy-read hearts are red";
  EXPECT_LT(std::abs(spades.red_minus_blue), 30) << "easy-read spades are black";
  EXPECT_GT(spades.darkness, 180);
}

// Each of the 52 fronts of a set is a picture of its own.
TEST(CardFaces, AllFrontsOfASetDiffer) {
  for (const char* prefix : {"", "c", "i", "ii", "e"}) {
    std::set<uint64_t> hashes;
    for (int serial = 1; serial <= 52; ++serial) {
      FramePixels f(prefix + std::to_string(serial) + ".png");
      ASSERT_TRUE(f.ok());
      uint64_t h = 1469598103934665603ull;
      for (int y = 0; y < f.rect().h; ++y) {
        for (int x = 0; x < f.rect().w; ++x) {
          const uint8_t* p = f.at(x, y);
          for (int c = 0; c < 4; ++c) h = (h ^ p[c]) * 1099511628211ull;
        }
      }
      hashes.insert(h);
    }
    EXPECT_EQ(hashes.size(), 52u) << "set '" << prefix << "'";
  }
}

// Wallpaper stills cover their frame: no transparent pixels that would show the clear colour.
TEST(Wallpapers, StillsAndAnimationFramesAreOpaqueAndSized) {
  for (const char* still : {"background_01.jpg", "nighthawks.jpg", "ocean1080.jpg", "summersky1080.jpg",
                            "sunflowers1080.jpg", "feltboard.jpg", "water0.png", "fly0.png"}) {
    FramePixels f(still);
    ASSERT_TRUE(f.ok()) << still;
    EXPECT_EQ(f.rect().w * 9, f.rect().h * 16) << still << " is 16:9";
    for (int y = 0; y < f.rect().h; y += 37) {
      for (int x = 0; x < f.rect().w; x += 41) ASSERT_EQ(f.at(x, y)[3], 255) << still;
    }
  }
  EXPECT_EQ(FramePixels("nighthawks.jpg").rect().w, 1920);
}

}  // namespace
}  // namespace arttest

namespace arttest {
namespace {

double mean_difference(const FramePixels& a, const FramePixels& b) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < a.rect().h; y += 3) {
    for (int x = 0; x < a.rect().w; x += 3) {
      for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
      ++n;
    }
  }
  return sum / n;
}

// A loop is seamless when the step from the last frame back to the first is no bigger than the steps between
// neighbouring frames, and the picture does move.
TEST(Wallpapers, AnimationsLoopSeamlessly) {
  for (const char* stem : {"water", "fly"}) {
    int count = 0;
    while (!all_sheets().sheet_of(stem + std::to_string(count) + ".png").empty()) ++count;
    ASSERT_GE(count, 3) << stem;
    double largest_step = 0;
    double smallest_step = 1e9;
    for (int i = 0; i + 1 < count; ++i) {
      const double d = mean_difference(FramePixels(stem + std::to_string(i) + ".png"),
                                       FramePixels(stem + std::to_string(i + 1) + ".png"));
      largest_step = std::max(largest_step, d);
      smallest_step = std::min(smallest_step, d);
    }
    const double wrap = mean_difference(FramePixels(stem + std::to_string(count - 1) + ".png"),
                                        FramePixels(std::string(stem) + "0.png"));
    EXPECT_GT(smallest_step, 0.05) << stem << ": some frames do not move";
    EXPECT_LE(wrap, largest_step * 1.1) << stem << ": the loop jumps back";
  }
}

}  // namespace
}  // namespace arttest
