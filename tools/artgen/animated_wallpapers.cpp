// The animated wallpapers: gentle water ripples, and fireflies drifting in a dark wood. Every motion repeats
// a whole number of times over the loop, so the last frame leads smoothly back into the first.
#include <algorithm>
#include <array>
#include <climits>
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

using Box = std::array<int, 4>;  // x, y, w, h

long long box_area(const Box& b) {
  return static_cast<long long>(b[2]) * b[3];
}

Box box_union(const Box& a, const Box& b) {
  const int x0 = std::min(a[0], b[0]), y0 = std::min(a[1], b[1]);
  const int x1 = std::max(a[0] + a[2], b[0] + b[2]), y1 = std::max(a[1] + a[3], b[1] + b[3]);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The rectangles that hold every pixel where `now` differs from `before` (same size): the bounds of each
// cluster of changed tiles, with clusters merged while that adds little.
std::vector<Box> changed_boxes(const Image& before, const Image& now) {
  constexpr int kTile = 8;
  // Two boxes this close (in added pixels) become one: fewer, slightly larger redraws.
  constexpr long long kMergeSlack = 12 * 12;
  const int w = now.width(), h = now.height();
  const int tw = (w + kTile - 1) / kTile, th = (h + kTile - 1) / kTile;
  // The exact bounds of the changed pixels of each tile (x0, y0, x1, y1; empty when x0 > x1).
  std::vector<Box> tiles(static_cast<size_t>(tw) * th, Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN});
  for (int y = 0; y < h; ++y) {
    const uint32_t* a = before.row(y);
    const uint32_t* b = now.row(y);
    for (int x = 0; x < w; ++x) {
      if (a[x] == b[x]) continue;
      Box& t = tiles[static_cast<size_t>(y / kTile) * tw + x / kTile];
      t = {std::min(t[0], x), std::min(t[1], y), std::max(t[2], x), std::max(t[3], y)};
    }
  }
  auto changed = [&](int tx, int ty) { return tiles[static_cast<size_t>(ty) * tw + tx][0] != INT_MAX; };
  // Clusters of touching changed tiles (diagonals too).
  std::vector<Box> boxes;
  std::vector<char> seen(tiles.size(), 0);
  std::vector<std::pair<int, int>> todo;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      if (!changed(tx, ty) || seen[static_cast<size_t>(ty) * tw + tx]) continue;
      Box bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
      seen[static_cast<size_t>(ty) * tw + tx] = 1;
      todo.assign(1, {tx, ty});
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        const Box& t = tiles[static_cast<size_t>(cy) * tw + cx];
        bounds = {std::min(bounds[0], t[0]), std::min(bounds[1], t[1]), std::max(bounds[2], t[2]),
                  std::max(bounds[3], t[3])};
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= tw || ny >= th || !changed(nx, ny)) continue;
            char& s = seen[static_cast<size_t>(ny) * tw + nx];
            if (s) continue;
            s = 1;
            todo.emplace_back(nx, ny);
          }
        }
      }
      boxes.push_back({bounds[0], bounds[1], bounds[2] - bounds[0] + 1, bounds[3] - bounds[1] + 1});
    }
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box u = box_union(boxes[i], boxes[j]);
        if (box_area(u) <= box_area(boxes[i]) + box_area(boxes[j]) + kMergeSlack) {
          boxes[i] = u;
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  return boxes;
}

// The frames `numbers` of a loop drawn by `draw(frame number)`. With `tell_changes` each names where it
// differs from the frame before it (the last one's for the first of the loop), unless that is most of the
// picture: it is redrawn whole either way.
template <typename Draw>
std::vector<Frame> loop_frames(const std::string& prefix, const std::vector<int>& numbers, bool tell_changes,
                               Draw draw) {
  constexpr double kMostOfThePicture = 0.5;
  std::vector<Frame> frames;
  for (const int i : numbers) {
    Frame f{prefix + std::to_string(i) + ".png", draw(i)};
    if (tell_changes) {
      const int before = (i + kAnimationFrames - 1) % kAnimationFrames;
      std::vector<Box> boxes = changed_boxes(draw(before), f.image);
      long long changed = 0;
      for (const Box& b : boxes) changed += box_area(b);
      if (static_cast<double>(changed) < kMostOfThePicture * f.image.width() * f.image.height()) {
        f.changed_from = prefix + std::to_string(before) + ".png";
        f.changed_rects = std::move(boxes);
      }
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

}  // namespace

std::vector<Frame> make_water_frames(const std::vector<int>& numbers) {
  const std::vector<Wave> waves = water_waves();
  // Every ripple moves every frame: nothing of the picture stays as it was.
  return loop_frames("water", numbers, false, [&](int i) { return water_frame(i, waves); });
}

std::vector<Frame> make_firefly_frames(const std::vector<int>& numbers) {
  Rng rng(4242);
  std::vector<Firefly> flies;
  for (int i = 0; i < 46; ++i) {
    flies.push_back({rng.range(20, kW - 20), rng.range(kH * 0.15, kH * 0.9), rng.range(6, 22),
                     rng.range(4, 14), rng.range(0, kTau), rng.range(0, kTau), rng.range(0, kTau), 1,
                     1 + static_cast<int>(rng.uniform() * 2), 1 + static_cast<int>(rng.uniform() * 3),
                     rng.range(0.6, 1.3)});
  }
  const Image wood = dark_wood();
  return loop_frames("fly", numbers, true, [&](int i) { return firefly_frame(i, wood, flies); });
}

}  // namespace artgen
