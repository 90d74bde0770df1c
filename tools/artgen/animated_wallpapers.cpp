// The animated wallpapers: gentle water ripples, and fireflies drifting in a dark wood. Every motion repeats
// a whole number of times over the loop, so the last frame leads smoothly back into the first.
#include <cmath>
#include <string>

#include "generators.hpp"
#include "noise.hpp"
#include "wallpapers.hpp"

namespace artgen {

namespace {

constexpr int kW = 640;
constexpr int kH = 360;
constexpr double kTau = 2 * M_PI;

struct Wave {
  double kx, ky;  // spatial frequency, radians per pixel
  int cycles;     // whole periods per loop
  double amplitude;
  double phase;
};

std::vector<Wave> water_waves() {
  Rng rng(2024);
  std::vector<Wave> waves;
  for (int i = 0; i < 9; ++i) {
    const double angle = rng.range(-0.9, 0.9) + (i % 3 == 0 ? M_PI / 2 : 0);
    const double length = rng.range(70, 220);
    const double k = kTau / length;
    waves.push_back({k * std::cos(angle), k * std::sin(angle), 1, rng.range(0.5, 1.0) * length / 160,
                     rng.range(0, kTau)});
  }
  return waves;
}

Image water_frame(int frame, const std::vector<Wave>& waves) {
  const double t = static_cast<double>(frame) / kAnimationFrames;
  return render_pixels(kW, kH, [&](double x, double y) {
    // The slopes of a height field give the light; each wave repeats a whole number of times per loop.
    double sx = 0;
    double sy = 0;
    for (const Wave& w : waves) {
      // Standing ripples: each swells and settles in place over the loop rather than sliding across, which
      // would be too quick for a two-second loop.
      const double p = w.kx * x + w.ky * y + w.phase;
      const double c = -std::sin(p) * std::cos(kTau * w.cycles * t + w.phase * 1.7) * w.amplitude;
      sx += c * w.kx * 40;
      sy += c * w.ky * 40;
    }
    const double light = std::clamp(0.5 + 0.2 * (sx * 0.6 - sy * 0.8), 0.0, 1.0);
    const double depth = y / kH;
    Rgb base = lerp(hex(0x2f8a99), hex(0x124a5e), depth * 0.8 + 0.1);
    base = lerp(base, hex(0x0b3346), fbm(x / 260.0, y / 260.0, 61, 3) * 0.35);
    const double sparkle = std::pow(light, 8) * 0.35;
    return add(scale(base, 0.85 + 0.3 * light), scale(hex(0xd8f3f0), sparkle));
  });
}

struct Firefly {
  double x, y, ax, ay, phase_x, phase_y, phase_glow;
  int cycles_x, cycles_y, cycles_glow;
  double size;
};

// The wood behind the fireflies: trunks fading into a misty dark green, drawn once for all frames.
Image dark_wood() {
  Image img = render_pixels(kW, kH, [](double x, double y) {
    const double mist = std::exp(-std::pow((y - kH * 0.62) / (kH * 0.25), 2)) * 0.5;
    const double n = fbm(x / 90.0, y / 90.0, 71, 4);
    Rgb c = lerp(hex(0x0c140e), hex(0x1a2a1c), mist + (n - 0.5) * 0.3);
    return c;
  });
  Canvas cr(img);
  Rng rng(77);
  for (int layer = 0; layer < 3; ++layer) {
    const double shade = 0.1 - layer * 0.03;
    for (int i = 0; i < 7 + layer * 2; ++i) {
      const double x = rng.range(-20, kW + 20);
      const double w = rng.range(10, 26) * (1 + layer * 0.6);
      cairo_move_to(cr, x - w / 2, kH);
      cairo_curve_to(cr, x - w * 0.4, kH * 0.6, x - w * 0.6, kH * 0.3, x - w * 0.35, -5);
      cairo_line_to(cr, x + w * 0.35, -5);
      cairo_curve_to(cr, x + w * 0.6, kH * 0.3, x + w * 0.4, kH * 0.6, x + w / 2, kH);
      cairo_close_path(cr);
      cairo_set_source_rgb(cr, shade * 0.9, shade * 0.75, shade * 0.55);
      cairo_fill(cr);
    }
  }
  // Ground.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, kH * 0.8, 0, kH);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.03, 0.05, 0.03, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.05, 0.03, 0.9);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  vignette(img, 0.5);
  return img;
}

Image firefly_frame(int frame, const Image& wood, const std::vector<Firefly>& flies) {
  const double t = static_cast<double>(frame) / kAnimationFrames;
  Image img = wood.clone();
  Canvas cr(img);
  for (const Firefly& f : flies) {
    const double x = f.x + f.ax * std::sin(kTau * f.cycles_x * t + f.phase_x);
    const double y = f.y + f.ay * std::sin(kTau * f.cycles_y * t + f.phase_y);
    const double glow = std::pow(0.5 + 0.5 * std::sin(kTau * f.cycles_glow * t + f.phase_glow), 2);
    const double r = f.size * (3 + 3 * glow);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r * 3);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.75, 0.35 + 0.65 * glow);
    cairo_pattern_add_color_stop_rgba(g, 0.18, 0.86, 0.95, 0.35, 0.35 * glow + 0.08);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.85, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r * 3, 0, kTau);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  return img;
}

}  // namespace

std::vector<Frame> make_water_frames(int first, int count) {
  const std::vector<Wave> waves = water_waves();
  std::vector<Frame> frames;
  for (int i = first; i < first + count; ++i)
    frames.push_back({"water" + std::to_string(i) + ".png", water_frame(i, waves)});
  return frames;
}

std::vector<Frame> make_firefly_frames(int first, int count) {
  Rng rng(4242);
  std::vector<Firefly> flies;
  for (int i = 0; i < 46; ++i) {
    flies.push_back({rng.range(20, kW - 20), rng.range(kH * 0.15, kH * 0.9), rng.range(6, 22),
                     rng.range(4, 14), rng.range(0, kTau), rng.range(0, kTau), rng.range(0, kTau), 1,
                     1 + static_cast<int>(rng.uniform() * 2), 1 + static_cast<int>(rng.uniform() * 3),
                     rng.range(0.6, 1.3)});
  }
  const Image wood = dark_wood();
  std::vector<Frame> frames;
  for (int i = first; i < first + count; ++i) {
    frames.push_back({"fly" + std::to_string(i) + ".png", firefly_frame(i, wood, flies)});
  }
  return frames;
}

}  // namespace artgen
