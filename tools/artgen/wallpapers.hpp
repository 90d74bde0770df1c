// Shared pieces of the wallpaper painters: per-pixel rendering with dithering, and sky gradients.
#pragma once

#include <functional>

#include "draw.hpp"
#include "image.hpp"

namespace artgen {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};

inline Rgb lerp(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb hex(unsigned v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
inline Rgb scale(Rgb c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}
inline Rgb add(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// Fills an opaque image pixel by pixel; a tiny fixed dither keeps soft gradients free of bands.
Image render_pixels(int width, int height, const std::function<Rgb(double x, double y)>& shade);

// Multiplies the image by a vignette that darkens the corners by `strength` (0..1).
void vignette(Image& img, double strength);

}  // namespace artgen
