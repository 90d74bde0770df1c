// The menu bar: its two backgrounds and the button images. Buttons are shown at twice as wide as high, from
// 40 to 88 points high, so each is a flat white glyph with a soft shadow and a short caption, and every state
// that matters carries a coloured mark of its own shape as well as its own colour.
#include <cmath>
#include <functional>
#include <string>

#include "draw.hpp"
#include "generators.hpp"
#include "suits.hpp"

namespace artgen {

namespace {

constexpr int kIconW = 176;
constexpr int kIconH = 88;
constexpr double kGlyphCx = kIconW / 2.0;
constexpr double kGlyphCy = 35;

constexpr Color kWhite = rgb(0xffffff);
constexpr Color kGreen = rgb(0x2fb24a);
constexpr Color kYellow = rgb(0xf5c021);
constexpr Color kRed = rgb(0xe2412f);
constexpr Color kGold = rgb(0xf2b632);

using Glyph = std::function<void(cairo_t*)>;

// Draws glyph and caption with a soft dark shadow under them; `dim` gives the inactive look.
Image icon(const std::string& caption, const Glyph& glyph, bool dim = false) {
  Image layer(kIconW, kIconH);
  {
    Canvas cr(layer);
    cairo_save(cr);
    cairo_translate(cr, kGlyphCx, kGlyphCy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glyph(cr);
    cairo_restore(cr);
    if (!caption.empty()) {
      const double size = fit_text(cr, Face::kSansBold, 17, caption, kIconW - 16);
      text_path_baseline(cr, Face::kSansBold, size, caption, kIconW / 2.0, 82);
      set_color(cr, kWhite);
      cairo_fill(cr);
    }
  }
  Image shadow(kIconW, kIconH);
  {
    Canvas cr(shadow);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_mask_surface(cr, layer.surface(), 0, 1.5);
  }
  blur(shadow, 2);
  Image out(kIconW, kIconH);
  Canvas cr(out);
  paint_image(cr, shadow, 0, 0);
  paint_image(cr, layer, 0, 0, 1.0, dim ? 0.45 : 1.0);
  return out;
}

void stroke_white(cairo_t* cr, double width) {
  stroke(cr, kWhite, width);
}

// An arrow head at (x, y) pointing along angle `a`.
void arrow_head(cairo_t* cr, double x, double y, double a, double size, Color c = kWhite) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, a);
  cairo_move_to(cr, size, 0);
  cairo_line_to(cr, -size * 0.55, -size * 0.85);
  cairo_line_to(cr, -size * 0.55, size * 0.85);
  cairo_close_path(cr);
  set_color(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A circular arrow turning clockwise, as for "start again".
void circular_arrow(cairo_t* cr, double r, double width) {
  const double start = -M_PI * 0.35;
  const double end = start + M_PI * 1.62;
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, start, end);
  stroke_white(cr, width);
  arrow_head(cr, r * std::cos(end), r * std::sin(end), end + M_PI / 2, width * 1.5);
}

// A small coloured disc badge with a white mark, at the glyph's lower right.
void badge_disc(cairo_t* cr, double x, double y, double r, Color c) {
  cairo_arc(cr, x, y, r + 2.5, 0, 2 * M_PI);
  set_color(cr, rgb(0x1b1b1b, 0.6));
  cairo_fill(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  set_color(cr, c);
  cairo_fill(cr);
}

void check_mark(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x - s * 0.5, y);
  cairo_line_to(cr, x - s * 0.12, y + s * 0.38);
  cairo_line_to(cr, x + s * 0.55, y - s * 0.4);
  stroke_white(cr, s * 0.28);
}

void cross_mark(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x - s * 0.4, y - s * 0.4);
  cairo_line_to(cr, x + s * 0.4, y + s * 0.4);
  cairo_move_to(cr, x + s * 0.4, y - s * 0.4);
  cairo_line_to(cr, x - s * 0.4, y + s * 0.4);
  stroke_white(cr, s * 0.26);
}

void plus_mark(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x - s * 0.45, y);
  cairo_line_to(cr, x + s * 0.45, y);
  cairo_move_to(cr, x, y - s * 0.45);
  cairo_line_to(cr, x, y + s * 0.45);
  stroke_white(cr, s * 0.26);
}

void menu_glyph(cairo_t* cr) {
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, -22, i * 14);
    cairo_line_to(cr, 22, i * 14);
  }
  stroke_white(cr, 7);
}

// Two overlapping cards: the deal.
void cards_glyph(cairo_t* cr) {
  cairo_save(cr);
  cairo_rotate(cr, -0.22);
  rounded_rect(cr, -24, -26, 30, 44, 5);
  stroke_white(cr, 4);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rotate(cr, 0.12);
  rounded_rect(cr, -8, -24, 30, 44, 5);
  set_color(cr, rgb(0x2a2a2a, 0.35));
  cairo_fill_preserve(cr);
  stroke_white(cr, 4);
  draw_suit(cr, kSpades, 7, -2, 18, kWhite);
  cairo_restore(cr);
}

void new_deal_glyph(cairo_t* cr, Color badge) {
  cards_glyph(cr);
  badge_disc(cr, 21, 17, 11, badge);
  plus_mark(cr, 21, 17, 14);
}

void winnable_glyph(cairo_t* cr, Color badge) {
  cards_glyph(cr);
  badge_disc(cr, 21, 17, 12, badge);
  star_path(cr, 21, 17.5, 9);
  set_color(cr, kWhite);
  cairo_fill(cr);
}

void shuffle_glyph(cairo_t* cr) {
  cairo_move_to(cr, -26, -14);
  cairo_curve_to(cr, -4, -14, 2, 14, 20, 14);
  cairo_move_to(cr, -26, 14);
  cairo_curve_to(cr, -4, 14, 2, -14, 20, -14);
  stroke_white(cr, 5.5);
  arrow_head(cr, 24, -14, 0, 9);
  arrow_head(cr, 24, 14, 0, 9);
}

void restart_glyph(cairo_t* cr) {
  circular_arrow(cr, 20, 6);
}

void restart_challenge_glyph(cairo_t* cr) {
  circular_arrow(cr, 22, 5.5);
  star_path(cr, 0, 1, 11);
  set_color(cr, kGold);
  cairo_fill(cr);
}

void undo_glyph(cairo_t* cr) {
  // A hooked arrow pointing back to the left.
  cairo_move_to(cr, -14, -10);
  cairo_line_to(cr, 8, -10);
  cairo_curve_to(cr, 22, -10, 26, 0, 26, 6);
  cairo_curve_to(cr, 26, 16, 18, 22, 8, 22);
  cairo_line_to(cr, -6, 22);
  stroke_white(cr, 6.5);
  arrow_head(cr, -18, -10, M_PI, 11);
}

void undo_active_glyph(cairo_t* cr) {
  cairo_arc(cr, 0, 4, 31, 0, 2 * M_PI);
  set_color(cr, kGreen);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, -3, -2);
  cairo_scale(cr, 0.82, 0.82);
  undo_glyph(cr);
  cairo_restore(cr);
}

// A light bulb; the state mark is drawn by the caller.
void bulb(cairo_t* cr, bool lit) {
  cairo_new_path(cr);
  cairo_arc(cr, -2, -6, 17, M_PI * 0.8, M_PI * 2.2);
  cairo_line_to(cr, 5, 16);
  cairo_line_to(cr, -9, 16);
  cairo_close_path(cr);
  if (lit) {
    set_color(cr, rgb(0xfff3c4));
    cairo_fill_preserve(cr);
  }
  stroke_white(cr, 4.5);
  cairo_move_to(cr, -9, 22);
  cairo_line_to(cr, 5, 22);
  cairo_move_to(cr, -7, 28);
  cairo_line_to(cr, 3, 28);
  stroke_white(cr, 4);
  if (lit) {
    for (double a : {-2.4, -1.57, -0.74}) {
      cairo_move_to(cr, -2 + 23 * std::cos(a), -6 + 23 * std::sin(a));
      cairo_line_to(cr, -2 + 30 * std::cos(a), -6 + 30 * std::sin(a));
    }
    stroke_white(cr, 3.5);
  }
}

// A move is there: lit bulb, green disc with a tick.
void hint_green_glyph(cairo_t* cr) {
  bulb(cr, true);
  badge_disc(cr, 20, 16, 12, kGreen);
  check_mark(cr, 20, 16, 14);
}

// Only weak moves: lit bulb, yellow triangle with a bar.
void hint_yellow_glyph(cairo_t* cr) {
  bulb(cr, true);
  cairo_move_to(cr, 20, 1);
  cairo_line_to(cr, 35, 28);
  cairo_line_to(cr, 5, 28);
  cairo_close_path(cr);
  set_color(cr, rgb(0x1b1b1b, 0.6));
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  set_color(cr, kYellow);
  cairo_fill(cr);
  cairo_move_to(cr, 20, 10);
  cairo_line_to(cr, 20, 19);
  stroke(cr, rgb(0x222222), 3.5);
  cairo_arc(cr, 20, 24, 2, 0, 2 * M_PI);
  cairo_fill(cr);
}

// No move left: unlit bulb, red square with a cross.
void hint_red_glyph(cairo_t* cr) {
  bulb(cr, false);
  rounded_rect(cr, 7, 3, 26, 26, 5);
  set_color(cr, rgb(0x1b1b1b, 0.6));
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  set_color(cr, kRed);
  cairo_fill(cr);
  cross_mark(cr, 20, 16, 14);
}

// A wand with sparkles: let the game play the obvious moves.
void automove_glyph(cairo_t* cr, bool on) {
  cairo_move_to(cr, -20, 22);
  cairo_line_to(cr, 8, -6);
  stroke_white(cr, 7);
  cairo_move_to(cr, 8, -6);
  cairo_line_to(cr, 14, -12);
  stroke(cr, on ? kGold : kWhite, 7);
  const Color spark = on ? kGold : kWhite;
  star_path(cr, 20, -20, 9);
  set_color(cr, spark);
  cairo_fill(cr);
  star_path(cr, -6, -22, 6);
  cairo_fill(cr);
  star_path(cr, 26, 6, 5);
  cairo_fill(cr);
}

// Four corner arrows pointing outwards: the table scale.
void scale_glyph(cairo_t* cr) {
  for (int sx : {-1, 1}) {
    for (int sy : {-1, 1}) {
      cairo_move_to(cr, sx * 8, sy * 8);
      cairo_line_to(cr, sx * 20, sy * 20);
      stroke_white(cr, 5);
      arrow_head(cr, sx * 22, sy * 22, std::atan2(sy, sx), 9);
    }
  }
  rounded_rect(cr, -7, -7, 14, 14, 3);
  set_color(cr, kWhite);
  cairo_fill(cr);
}

void score_glyph(cairo_t* cr) {
  cairo_arc(cr, 0, 0, 24, 0, 2 * M_PI);
  set_color(cr, rgb(0x000000, 0.25));
  cairo_fill_preserve(cr);
  stroke_white(cr, 4);
  star_path(cr, 0, 1.5, 16);
  set_color(cr, kGold);
  cairo_fill(cr);
}

// A calendar page with three stars below it, `done` of them gold.
void challenge_glyph(cairo_t* cr, int done) {
  cairo_save(cr);
  cairo_translate(cr, 0, -6);
  cairo_scale(cr, 0.85, 0.85);
  rounded_rect(cr, -20, -28, 40, 36, 6);
  fill_stroke(cr, rgb(0x000000, 0.2), kWhite, 4);
  cairo_rectangle(cr, -20, -28, 40, 10);
  set_color(cr, kRed);
  cairo_fill(cr);
  for (int x : {-10, 10}) {
    cairo_move_to(cr, x, -32);
    cairo_line_to(cr, x, -24);
  }
  stroke_white(cr, 4);
  text_path_centered(cr, Face::kSansBold, 17, "D", 0, -4);
  set_color(cr, kWhite);
  cairo_fill(cr);
  cairo_restore(cr);
  for (int i = 0; i < 3; ++i) {
    const double x = -19 + i * 19;
    star_path(cr, x, 21, 8);
    if (i < done) {
      fill_stroke(cr, kGold, rgb(0x000000, 0.4), 1.5);
    } else {
      stroke(cr, kWhite, 2.2);
    }
  }
}

// The bar backgrounds are stretched to the screen width, so they vary only from top to bottom.
Image bar_background(bool top) {
  constexpr int kW = 64;
  constexpr int kH = 88;
  Image img(kW, kH);
  Canvas cr(img);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kH);
  const double a0 = top ? 0.72 : 0.45;
  const double a1 = top ? 0.45 : 0.72;
  cairo_pattern_add_color_stop_rgba(g, 0, 0.06, 0.08, 0.1, a0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.03, 0.04, a1);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_rectangle(cr, 0, top ? kH - 2 : 0, kW, 2);
  set_color(cr, rgb(0xffffff, 0.22));
  cairo_fill(cr);
  return img;
}

}  // namespace

std::vector<Frame> make_menu_bar_icons() {
  std::vector<Frame> f;
  f.push_back({"ip_back.png", bar_background(false)});
  f.push_back({"ip_back_top.png", bar_background(true)});
  f.push_back({"ip_menu.png", icon("Menu", menu_glyph)});
  f.push_back({"ip_restart.png", icon("Restart", restart_glyph)});
  f.push_back({"ip_restart_challenge.png", icon("Restart", restart_challenge_glyph)});
  f.push_back({"ip_redeal.png", icon("New deal", [](cairo_t* cr) { new_deal_glyph(cr, kGreen); })});
  f.push_back({"ip_redeal_red.png", icon("New deal", [](cairo_t* cr) { new_deal_glyph(cr, kRed); })});
  f.push_back(
      {"ip_winnable_redeal_green.png", icon("Winnable", [](cairo_t* cr) { winnable_glyph(cr, kGreen); })});
  f.push_back(
      {"ip_winnable_redeal_red.png", icon("Winnable", [](cairo_t* cr) { winnable_glyph(cr, kRed); })});
  f.push_back({"ip_shuffle.png", icon("Shuffle", shuffle_glyph)});
  f.push_back({"ip_hint_green.png", icon("Hint", hint_green_glyph)});
  f.push_back({"ip_hint_yellow.png", icon("Hint", hint_yellow_glyph)});
  f.push_back({"ip_hint_red.png", icon("No moves", hint_red_glyph)});
  f.push_back({"ip_undo.png", icon("Undo", undo_glyph, true)});
  f.push_back({"ip_undo_green.png", icon("Undo", undo_active_glyph)});
  f.push_back({"ip_automove.png", icon("Auto", [](cairo_t* cr) { automove_glyph(cr, true); })});
  f.push_back({"ip_automove_gray.png", icon(
                                           "Auto", [](cairo_t* cr) { automove_glyph(cr, false); }, true)});
  f.push_back({"ip_scale.png", icon("Zoom", scale_glyph)});
  f.push_back({"ip_score.png", icon("", score_glyph)});
  for (int n = 0; n <= 3; ++n) {
    f.push_back({"ip_challenge_" + std::to_string(n) + ".png",
                 icon("Daily", [n](cairo_t* cr) { challenge_glyph(cr, n); })});
  }
  return f;
}

}  // namespace artgen
