/*
 * Draws a suit pip at any place, size and angle from one outline per suit. The shape functions
 * work in a unit box around the origin, and draw_suit sets up the transform and the colour before
 * calling them. Heart and diamond leave their whole outline as the current path, while spade and
 * club fill their bodies themselves and leave only the stem; the fill at the end of draw_suit
 * completes either kind.
 */
#include "suits.hpp"

#include <cmath>

namespace artgen {

namespace {

// Shapes are drawn in a unit box, x and y in [-0.5, 0.5], y down.
void heart(cairo_t* cr) {
  // Runs from the bottom tip up the left side to the notch at (0, -0.28) and down the right. The
  // halves mirror each other, so change control points in pairs.
  cairo_move_to(cr, 0, 0.47);
  cairo_curve_to(cr, -0.16, 0.3, -0.5, 0.1, -0.5, -0.15);
  cairo_curve_to(cr, -0.5, -0.36, -0.37, -0.47, -0.24, -0.47);
  cairo_curve_to(cr, -0.12, -0.47, -0.03, -0.39, 0, -0.28);
  cairo_curve_to(cr, 0.03, -0.39, 0.12, -0.47, 0.24, -0.47);
  cairo_curve_to(cr, 0.37, -0.47, 0.5, -0.36, 0.5, -0.15);
  cairo_curve_to(cr, 0.5, 0.1, 0.16, 0.3, 0, 0.47);
  cairo_close_path(cr);
}

// The control points lie inside the straight edges, which bends the sides inwards. The width of
// 0.8 is repeated in suit_width.
void diamond(cairo_t* cr) {
  cairo_move_to(cr, 0, -0.5);
  cairo_curve_to(cr, 0.1, -0.3, 0.22, -0.14, 0.4, 0);
  cairo_curve_to(cr, 0.22, 0.14, 0.1, 0.3, 0, 0.5);
  cairo_curve_to(cr, -0.1, 0.3, -0.22, 0.14, -0.4, 0);
  cairo_curve_to(cr, -0.22, -0.14, -0.1, -0.3, 0, -0.5);
  cairo_close_path(cr);
}

// `top` must lie inside the body above it, or a gap would show; the spade's notch is at 0.22 and
// its stem starts at 0.15.
void stem(cairo_t* cr, double top) {
  cairo_move_to(cr, -0.035, top);
  cairo_line_to(cr, 0.035, top);
  cairo_curve_to(cr, 0.05, 0.36, 0.11, 0.45, 0.2, 0.5);
  cairo_line_to(cr, -0.2, 0.5);
  cairo_curve_to(cr, -0.11, 0.45, -0.05, 0.36, -0.035, top);
  cairo_close_path(cr);
}

void spade(cairo_t* cr) {
  cairo_move_to(cr, 0, -0.5);
  cairo_curve_to(cr, 0.08, -0.36, 0.5, -0.14, 0.5, 0.1);
  cairo_curve_to(cr, 0.5, 0.28, 0.37, 0.37, 0.25, 0.37);
  cairo_curve_to(cr, 0.14, 0.37, 0.06, 0.31, 0, 0.22);
  cairo_curve_to(cr, -0.06, 0.31, -0.14, 0.37, -0.25, 0.37);
  cairo_curve_to(cr, -0.37, 0.37, -0.5, 0.28, -0.5, 0.1);
  cairo_curve_to(cr, -0.5, -0.14, -0.08, -0.36, 0, -0.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  stem(cr, 0.15);
}

void club(cairo_t* cr) {
  constexpr double kLobe = 0.225;
  cairo_arc(cr, 0, -0.25, kLobe, 0, 2 * M_PI);
  // Each lobe is filled at once, since cairo_arc would otherwise draw a line to it from the end of
  // the previous one.
  cairo_fill(cr);
  cairo_arc(cr, -0.26, 0.08, kLobe, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 0.26, 0.08, kLobe, 0, 2 * M_PI);
  cairo_fill(cr);
  // The small triangle that closes the gap between the three lobes.
  cairo_move_to(cr, 0, -0.12);
  cairo_line_to(cr, 0.2, 0.16);
  cairo_line_to(cr, -0.2, 0.16);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0.04, 0.13, 0, 2 * M_PI);
  cairo_fill(cr);
  stem(cr, 0.05);
}

}  // namespace

double suit_width(int suit, double height) {
  return suit == kDiamonds ? 0.8 * height : 1.0 * height;
}

void draw_suit(cairo_t* cr, int suit, double cx, double cy, double height, Color color, bool flipped) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Turning after the move and before the drawing keeps (cx, cy) as the centre of the rotation.
  if (flipped) cairo_rotate(cr, M_PI);
  cairo_scale(cr, height, height);
  set_color(cr, color);
  // Translucent colours would show where the parts overlap, so such pips are drawn as one group.
  const bool grouped = color.a < 1.0;
  if (grouped) {
    // At alpha 0.5 an overlap filled twice would reach 0.75. Instead the parts are drawn solid
    // into a temporary group, which is then painted once with the wanted alpha.
    cairo_push_group(cr);
    set_color(cr, with_alpha(color, 1.0));
  }
  switch (suit) {
    case kHearts:
      heart(cr);
      break;
    case kDiamonds:
      diamond(cr);
      break;
    case kSpades:
      spade(cr);
      break;
    // Any value other than the three above also draws a club.
    default:
      club(cr);
      break;
  }
  cairo_fill(cr);
  if (grouped) {
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_paint_with_alpha(cr, color.a);
  }
  cairo_restore(cr);
}

}  // namespace artgen
