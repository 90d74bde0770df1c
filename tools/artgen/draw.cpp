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

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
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
    set_color(cr, color);
    cairo_fill(cr);
  }
  blur(mask, radius);
  Canvas cr(target);
  cairo_set_source_surface(cr, mask.surface(), 0, 0);
  cairo_paint(cr);
}

}  // namespace artgen
