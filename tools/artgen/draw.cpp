/*
 * Sets colours, builds paths and paints fills, gradients, text and shadows through cairo. The path
 * helpers only add to the current path, which the caller then paints with a fill or stroke. The
 * text helpers rest on measure_text, which also leaves its font and size set on the context for
 * the text path that follows. soft_shadow works on whole images: it draws a mask, blurs it and
 * paints it onto the target.
 */
#include "draw.hpp"

#include <algorithm>
#include <cmath>

namespace artgen {

Color mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color with_alpha(Color c, double alpha) {
  c.a = alpha;
  return c;
}

void set_color(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void stroke(cairo_t* cr, Color c, double width) {
  set_color(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void fill_stroke(cairo_t* cr, Color fill, Color line, double width) {
  set_color(cr, fill);
  cairo_fill_preserve(cr);
  stroke(cr, line, width);
}

namespace {

// Takes over the caller's reference to `g`. The context holds its own once the pattern is its
// source, so the destroy at the end drops only this one.
void fill_with(cairo_t* cr, cairo_pattern_t* g, Color from, Color to, bool preserve) {
  cairo_pattern_add_color_stop_rgba(g, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(g, 1, to.r, to.g, to.b, to.a);
  cairo_set_source(cr, g);
  if (preserve) {
    cairo_fill_preserve(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_pattern_destroy(g);
}

}  // namespace

void fill_linear(cairo_t* cr, double x0, double y0, double x1, double y1, Color from, Color to,
                 bool preserve) {
  fill_with(cr, cairo_pattern_create_linear(x0, y0, x1, y1), from, to, preserve);
}

void fill_radial(cairo_t* cr, double cx, double cy, double r0, double r1, Color from, Color to,
                 bool preserve) {
  fill_with(cr, cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1), from, to, preserve);
}

void star_path(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    // Corners are 36 degrees apart, starting straight up because y grows downwards. Odd ones sit
    // at 45% of the radius, so r = 20 alternates 20 and 9.
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double rr = i % 2 == 0 ? r : r * 0.45;
    if (i == 0) {
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    } else {
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
  }
  cairo_close_path(cr);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A corner takes at most half the shorter side: a 40 x 10 box with r = 6 gets 5.
  r = std::min({r, w / 2, h / 2});
  // Keeps the first arc from being joined by a line to an earlier current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

TextBox measure_text(cairo_t* cr, Face face, double size, const std::string& text) {
  cairo_set_font_face(cr, font(face));
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return {e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance};
}

void text_path_centered(cairo_t* cr, Face face, double size, const std::string& text, double cx, double cy) {
  const TextBox box = measure_text(cr, face, size, text);
  // Bearings are the ink's offset from the text origin: ink 20 wide with bearing 2, centred on 88,
  // puts the origin at 76 and covers 78 to 98.
  cairo_move_to(cr, cx - box.width / 2 - box.x, cy - box.height / 2 - box.y);
  cairo_text_path(cr, text.c_str());
}

void text_path_baseline(cairo_t* cr, Face face, double size, const std::string& text, double cx,
                        double baseline) {
  const TextBox box = measure_text(cr, face, size, text);
  cairo_move_to(cr, cx - box.width / 2 - box.x, baseline);
  cairo_text_path(cr, text.c_str());
}

double fit_text(cairo_t* cr, Face face, double size, const std::string& text, double max_width) {
  const TextBox box = measure_text(cr, face, size, text);
  // Text without ink returns here too, which avoids a division by zero. Otherwise the size shrinks
  // in proportion: 17 at width 200 with limit 160 gives 13.6.
  if (box.width <= max_width || box.width <= 0) return size;
  return size * max_width / box.width;
}

void soft_shadow(Image& target, const std::function<void(cairo_t*)>& shape, double dx, double dy, int radius,
                 Color color) {
  Image mask(target.width(), target.height());
  {
    Canvas cr(mask);
    cairo_translate(cr, dx, dy);
    shape(cr);
    // Set after the callback, so this colour wins over a source chosen there.
    set_color(cr, color);
    cairo_fill(cr);
  }
  blur(mask, radius);
  Canvas cr(target);
  cairo_set_source_surface(cr, mask.surface(), 0, 0);
  cairo_paint(cr);
}

}  // namespace artgen
