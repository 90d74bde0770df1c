#include "court.hpp"

#include <algorithm>
#include <cmath>

#include "suits.hpp"

namespace artgen {

namespace {

// Emblem outlines in a unit box, y down.
void crown_path(cairo_t* cr) {
  cairo_move_to(cr, -0.44, 0.34);
  cairo_line_to(cr, -0.44, 0.12);
  cairo_line_to(cr, -0.5, -0.3);
  cairo_line_to(cr, -0.22, -0.04);
  cairo_line_to(cr, 0, -0.42);
  cairo_line_to(cr, 0.22, -0.04);
  cairo_line_to(cr, 0.5, -0.3);
  cairo_line_to(cr, 0.44, 0.12);
  cairo_line_to(cr, 0.44, 0.34);
  cairo_close_path(cr);
}

void tiara_path(cairo_t* cr) {
  cairo_move_to(cr, -0.46, 0.34);
  cairo_line_to(cr, -0.46, 0.06);
  cairo_arc(cr, -0.31, 0.06, 0.15, M_PI, 2 * M_PI);
  cairo_arc(cr, 0, -0.04, 0.16, M_PI, 2 * M_PI);
  cairo_arc(cr, 0.31, 0.06, 0.15, M_PI, 2 * M_PI);
  cairo_line_to(cr, 0.46, 0.34);
  cairo_close_path(cr);
}

void shield_path(cairo_t* cr) {
  cairo_move_to(cr, -0.38, -0.44);
  cairo_curve_to(cr, -0.12, -0.36, 0.12, -0.36, 0.38, -0.44);
  cairo_line_to(cr, 0.38, 0.02);
  cairo_curve_to(cr, 0.38, 0.26, 0.2, 0.38, 0, 0.48);
  cairo_curve_to(cr, -0.2, 0.38, -0.38, 0.26, -0.38, 0.02);
  cairo_close_path(cr);
}

void fill_and_outline(cairo_t* cr, Color fill, Color ink, double width) {
  set_color(cr, fill);
  cairo_fill_preserve(cr);
  set_color(cr, ink);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void jewel(cairo_t* cr, double x, double y, double r, Color fill, Color ink) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_and_outline(cr, fill, ink, 0.02);
}

}  // namespace

void draw_emblem(cairo_t* cr, const CourtLook& look, int suit, int rank, Color suit_color, double cx,
                 double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size, size);
  const Color light = mix(look.gold, rgb(0xffffff), 0.45);
  const Color dark = mix(look.gold, look.ink, 0.35);
  double pip_y = 0;
  double pip_size = 0.28;
  switch (rank) {
    case 13: {
      crown_path(cr);
      fill_and_outline(cr, look.gold, look.ink, 0.03);
      // The band across the crown's foot.
      cairo_rectangle(cr, -0.44, 0.16, 0.88, 0.18);
      fill_and_outline(cr, dark, look.ink, 0.025);
      for (double x : {-0.28, 0.28}) jewel(cr, x, 0.25, 0.045, light, look.ink);
      for (auto [x, y] : {std::pair{-0.5, -0.3}, std::pair{0.0, -0.42}, std::pair{0.5, -0.3}}) {
        jewel(cr, x, y, 0.065, light, look.ink);
      }
      pip_y = 0.0;
      pip_size = 0.26;
      break;
    }
    case 12: {
      // The tiara is lower than the crown; a little larger it fills the same space.
      cairo_scale(cr, 1.15, 1.15);
      tiara_path(cr);
      fill_and_outline(cr, look.gold, look.ink, 0.03);
      cairo_rectangle(cr, -0.46, 0.18, 0.92, 0.16);
      fill_and_outline(cr, dark, look.ink, 0.025);
      for (double x : {-0.31, 0.31}) jewel(cr, x, -0.04, 0.05, light, look.ink);
      // A drop on a short stalk above the middle arch.
      cairo_move_to(cr, 0, -0.2);
      cairo_line_to(cr, 0, -0.28);
      stroke(cr, look.ink, 0.03);
      jewel(cr, 0, -0.35, 0.07, light, look.ink);
      pip_y = 0.04;
      pip_size = 0.24;
      break;
    }
    default: {
      shield_path(cr);
      fill_and_outline(cr, look.gold, look.ink, 0.03);
      // A chevron across the shield.
      cairo_move_to(cr, -0.38, 0.14);
      cairo_line_to(cr, 0, 0.34);
      cairo_line_to(cr, 0.38, 0.14);
      stroke(cr, dark, 0.07);
      pip_y = -0.1;
      pip_size = 0.3;
      break;
    }
  }
  // The pip sits on a small light disc so that it reads on the metal in either colour.
  cairo_arc(cr, 0, pip_y, pip_size * 0.68, 0, 2 * M_PI);
  fill_and_outline(cr, look.panel_paper, look.ink, 0.02);
  draw_suit(cr, suit, 0, pip_y, pip_size, suit_color);
  cairo_restore(cr);
}

void draw_court_panel(cairo_t* cr, const CourtLook& look, int suit, int rank, Color suit_color, double x,
                      double y, double w, double h, bool double_ended) {
  static const char* kLetters[] = {"J", "Q", "K"};
  const char* letter = kLetters[rank - 11];
  cairo_save(cr);
  rounded_rect(cr, x, y, w, h, 10);
  set_color(cr, look.panel_paper);
  cairo_fill_preserve(cr);
  cairo_clip_preserve(cr);
  // A light diagonal lattice in the suit colour gives the panel texture without a figure.
  set_color(cr, with_alpha(suit_color, 0.07));
  cairo_set_line_width(cr, 2);
  for (double d = -h; d < w + h; d += 14) {
    cairo_move_to(cr, x + d, y);
    cairo_line_to(cr, x + d + h, y + h);
    cairo_move_to(cr, x + d, y + h);
    cairo_line_to(cr, x + d + h, y);
  }
  cairo_stroke(cr);
  cairo_reset_clip(cr);
  rounded_rect(cr, x, y, w, h, 10);
  stroke(cr, with_alpha(suit_color, 0.85), 3);
  rounded_rect(cr, x + 6, y + 6, w - 12, h - 12, 6);
  stroke(cr, with_alpha(suit_color, 0.45), 1.2);

  const int halves = double_ended ? 2 : 1;
  const double half_h = h / halves;
  for (int i = 0; i < halves; ++i) {
    cairo_save(cr);
    if (i == 1) {
      cairo_translate(cr, x + w / 2, y + h / 2);
      cairo_rotate(cr, M_PI);
      cairo_translate(cr, -(x + w / 2), -(y + h / 2));
    }
    const double cx = x + w / 2;
    if (double_ended) {
      const double size = std::min(w * 0.72, half_h * 0.55);
      const double emblem_y = y + half_h * 0.33;
      draw_emblem(cr, look, suit, rank, suit_color, cx, emblem_y, size);
      // The monogram below the emblem, in the suit colour.
      const double letter_size = size * 0.5;
      text_path_centered(cr, look.letter_face, letter_size, letter, cx,
                         emblem_y + size * 0.52 + letter_size * 0.4);
      set_color(cr, suit_color);
      cairo_fill(cr);
    } else {
      // A single-ended panel sits under a large index, so the emblem alone carries the design.
      draw_emblem(cr, look, suit, rank, suit_color, cx, y + half_h * 0.5, std::min(w, half_h) * 0.72);
    }
    cairo_restore(cr);
  }
  if (double_ended) {
    // A slim divider between the two ends.
    set_color(cr, with_alpha(suit_color, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, x + 14, y + h / 2);
    cairo_line_to(cr, x + w - 14, y + h / 2);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace artgen
