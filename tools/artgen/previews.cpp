// Small pictures for the lists: the wallpaper previews "wp_<name>" and, until pictures of the real tables
// replace them, neutral "game_%d.png" placeholders for the game picker.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "draw.hpp"
#include "generators.hpp"
#include "suits.hpp"

namespace artgen {

namespace {

// The lists show previews at 150 x 112.5 points; twice that keeps them sharp.
constexpr int kPreviewW = 300;
constexpr int kPreviewH = 225;

// A 4:3 cut from the middle of a 16:9 picture.
Image preview_of(const Image& src) {
  const double h = src.height();
  const double w = h * 4.0 / 3.0;
  return cropped_scaled(src, (src.width() - w) / 2, 0, w, h, kPreviewW, kPreviewH);
}

Image custom_picture_preview() {
  Image img(kPreviewW, kPreviewH);
  Canvas cr(img);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kPreviewH);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.32, 0.36, 0.42);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.16, 0.18, 0.22);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // A framed landscape with a plus: "your own picture".
  rounded_rect(cr, 80, 50, 140, 100, 10);
  stroke(cr, rgb(0xffffff), 6);
  cairo_move_to(cr, 90, 140);
  cairo_line_to(cr, 130, 95);
  cairo_line_to(cr, 160, 125);
  cairo_line_to(cr, 180, 108);
  cairo_line_to(cr, 210, 140);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, 185, 78, 11, 0, 2 * M_PI);
  cairo_fill(cr);
  text_path_centered(cr, Face::kSansBold, 26, "Your picture", kPreviewW / 2.0, 188);
  cairo_fill(cr);
  return img;
}

const Image* frame_named(const std::vector<Frame>& frames, const std::string& name) {
  for (const Frame& f : frames) {
    if (f.name == name) return &f.image;
  }
  return nullptr;
}

// A neutral picture of a table: felt, a row of card places and a short fan of cards, with the picture number
// small in a corner so that the placeholders can be told apart.
Image game_placeholder(int number) {
  Image img(kPreviewW, kPreviewH);
  Canvas cr(img);
  cairo_pattern_t* g = cairo_pattern_create_radial(150, 110, 20, 150, 110, 220);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.5, 0.3);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.07, 0.3, 0.17);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  constexpr double kCw = 30;
  constexpr double kCh = 45;
  for (int i = 0; i < 7; ++i) {
    const double x = 22 + i * 38;
    rounded_rect(cr, x, 18, kCw, kCh, 4);
    stroke(cr, rgb(0xffffff, 0.22), 1.5);
    const int cards = 1 + (i + number) % 4;
    for (int c = 0; c < cards; ++c) {
      const double y = 78 + c * 14;
      rounded_rect(cr, x, y, kCw, kCh, 4);
      const bool face_up = c == cards - 1;
      fill_stroke(cr, face_up ? rgb(0xfbfbf8) : rgb(0x2a4f8a), rgb(0x000000, 0.3), 1);
      if (face_up) {
        const int suit = (i + number) % 4;
        draw_suit(cr, suit, x + kCw / 2, y + kCh / 2, 14,
                  suit == kHearts || suit == kDiamonds ? rgb(0xd0232a) : rgb(0x141414));
      }
    }
  }
  const std::string label = "#" + std::to_string(number);
  text_path_centered(cr, Face::kSansBold, 16, label, kPreviewW - 28, kPreviewH - 16);
  set_color(cr, rgb(0xffffff, 0.5));
  cairo_fill(cr);
  return img;
}

}  // namespace

std::vector<int> game_picture_numbers() {
  // The picture number of each game in catalogue order, as the game picker looks them up.
  static const int kByCatalogue[] = {0,  1,  2,  3,  4,  5,  6,  7,  40, 8,  9,  10, 11, 12, 13, 14, 15, 16,
                                     17, 18, 39, 19, 20, 21, 38, 22, 23, 24, 0,  26, 0,  28, 29, 30, 31, 32,
                                     34, 35, 36, 37, 41, 63, 64, 65, 66, 54, 55, 56, 57, 58, 43, 68, 33, 10};
  const std::set<int> unique(std::begin(kByCatalogue), std::end(kByCatalogue));
  return {unique.begin(), unique.end()};
}

std::vector<Frame> make_game_placeholders() {
  std::vector<Frame> frames;
  for (int n : game_picture_numbers())
    frames.push_back({"game_" + std::to_string(n) + ".png", game_placeholder(n)});
  return frames;
}

std::vector<Frame> make_wallpaper_previews(const std::vector<Frame>& stills, const Image& water0,
                                           const Image& fly0) {
  std::vector<Frame> frames;
  frames.push_back({"wp_water.jpg", preview_of(water0)});
  frames.push_back({"wp_fireflies.jpg", preview_of(fly0)});
  for (const char* name : {"background_01.jpg", "nighthawks.jpg", "ocean1080.jpg", "summersky1080.jpg",
                           "sunflowers1080.jpg", "feltboard.jpg"}) {
    if (const Image* still = frame_named(stills, name))
      frames.push_back({std::string("wp_") + name, preview_of(*still)});
  }
  frames.push_back({"wp_custom.png", custom_picture_preview()});
  return frames;
}

}  // namespace artgen
