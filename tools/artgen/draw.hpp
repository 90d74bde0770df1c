// Small drawing helpers shared by the generators: colours, rounded shapes, centred text, shadows.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "fonts.hpp"
#include "image.hpp"

namespace artgen {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an optional alpha.
constexpr Color rgb(unsigned hex, double alpha = 1.0) {
  return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}
Color mix(Color a, Color b, double t);
Color with_alpha(Color c, double alpha);

void set_color(cairo_t* cr, Color c);
// Stroke the current path; fill it (keeping the path) and then stroke it.
void stroke(cairo_t* cr, Color c, double width);
void fill_stroke(cairo_t* cr, Color fill, Color line, double width);
// Fill the current path with a two-colour gradient along (x0, y0) -> (x1, y1), or radial between two circles
// around (cx, cy). `preserve` keeps the path.
void fill_linear(cairo_t* cr, double x0, double y0, double x1, double y1, Color from, Color to,
                 bool preserve = false);
void fill_radial(cairo_t* cr, double cx, double cy, double r0, double r1, Color from, Color to,
                 bool preserve = false);
// A five-pointed star path.
void star_path(cairo_t* cr, double cx, double cy, double r);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);

// Ink extents of `text` at `size` pixels in `face`.
struct TextBox {
  double x = 0, y = 0, width = 0, height = 0, advance = 0;
};
TextBox measure_text(cairo_t* cr, Face face, double size, const std::string& text);

// Puts the current point so that the ink box of `text` is centred on (cx, cy), and adds the text path.
void text_path_centered(cairo_t* cr, Face face, double size, const std::string& text, double cx, double cy);
// Centred horizontally on cx, baseline at `baseline`.
void text_path_baseline(cairo_t* cr, Face face, double size, const std::string& text, double cx,
                        double baseline);
// The largest size not above `size` at which `text` fits in `max_width`.
double fit_text(cairo_t* cr, Face face, double size, const std::string& text, double max_width);

// Paints a soft shadow of the shape that `shape` adds as a path, blurred by `radius`, under what is drawn
// next. The shape is drawn in image coordinates.
void soft_shadow(Image& target, const std::function<void(cairo_t*)>& shape, double dx, double dy, int radius,
                 Color color);

}  // namespace artgen
