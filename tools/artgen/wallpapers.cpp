// The still wallpapers. Each is painted from code at 1920 x 1080: calm, a little dark towards the edges so
// that cards and the menu bar stand out.
#include "wallpapers.hpp"

#include <algorithm>
#include <cmath>

#include "generators.hpp"
#include "noise.hpp"

namespace artgen {

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

uint32_t pack_pixel(Rgb c, double dither) {
  auto channel = [dither](double v) {
    return static_cast<uint32_t>(std::clamp(v * 255.0 + dither, 0.0, 255.0));
  };
  return 0xff000000u | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

}  // namespace

Image render_pixels(int width, int height, const std::function<Rgb(double x, double y)>& shade) {
  Image img(width, height);
  // A 4 x 4 ordered dither: regular, so it compresses far better than random noise.
  static constexpr double kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < height; ++y) {
    uint32_t* row = img.row(y);
    for (int x = 0; x < width; ++x) {
      row[x] = pack_pixel(shade(x + 0.5, y + 0.5), (kBayer[y & 3][x & 3] + 0.5) / 16.0);
    }
  }
  img.markDirty();
  return img;
}

void vignette(Image& img, double strength) {
  Canvas cr(img);
  const double w = img.width();
  const double h = img.height();
  cairo_pattern_t* g =
      cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, std::hypot(w, h) * 0.6);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

namespace {

// Soft deep teal with large out-of-focus discs of light.
Image abstract_calm() {
  Image img = render_pixels(kW, kH, [](double x, double y) {
    const double d = std::hypot((x - kW * 0.35) / kW, (y - kH * 0.3) / kH);
    const double n = fbm(x / 700.0, y / 700.0, 11, 3);
    return lerp(hex(0x2b6f7e), hex(0x0d2a3b), std::clamp(d * 1.3 + (n - 0.5) * 0.25, 0.0, 1.0));
  });
  Canvas cr(img);
  Rng rng(7);
  for (int i = 0; i < 38; ++i) {
    const double x = rng.range(0, kW);
    const double y = rng.range(0, kH);
    const double r = rng.range(30, 140);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.2, x, y, r);
    const double a = rng.range(0.03, 0.09);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 0.95, 1.0, a);
    cairo_pattern_add_color_stop_rgba(g, 0.85, 0.8, 0.95, 1.0, a * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.95, 1.0, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  vignette(img, 0.35);
  return img;
}

// A quiet street corner at night: a lit corner diner under dark houses, one street lamp.
Image night_street() {
  constexpr double kStreet = kH * 0.8;
  Image img = render_pixels(kW, kH, [](double x, double y) {
    const double t = std::clamp(y / kStreet, 0.0, 1.0);
    Rgb sky = lerp(hex(0x0a1024), hex(0x2c2a4a), t * t);
    if (y > kStreet) {
      const double s = (y - kStreet) / (kH - kStreet);
      sky = lerp(hex(0x1d1c24), hex(0x0e0e12), s);
      // Warm light spilling from the diner onto the pavement.
      const double glow = std::exp(-std::pow((x - kW * 0.42) / 520.0, 2)) * (1 - s) * 0.5;
      sky = add(sky, scale(hex(0xb58a3c), glow));
    }
    return sky;
  });
  Canvas cr(img);
  Rng rng(1942);
  // Stars.
  for (int i = 0; i < 90; ++i) {
    cairo_arc(cr, rng.range(0, kW), rng.range(0, kH * 0.35), rng.range(0.6, 1.6), 0, 2 * M_PI);
    set_color(cr, rgb(0xdfe6ff, rng.range(0.2, 0.6)));
    cairo_fill(cr);
  }
  // Houses along the street, windows lit here and there.
  double x = -20;
  while (x < kW) {
    const double w = rng.range(170, 320);
    const double top = rng.range(kH * 0.22, kH * 0.5);
    const double shade = rng.range(0.07, 0.12);
    cairo_rectangle(cr, x, top, w + 2, kStreet - top);
    cairo_set_source_rgb(cr, shade, shade * 1.02, shade * 1.25);
    cairo_fill(cr);
    for (double wy = top + 30; wy < kStreet - 190; wy += 64) {
      for (double wx = x + 24; wx < x + w - 40; wx += 52) {
        if (rng.uniform() < 0.28) {
          cairo_rectangle(cr, wx, wy, 26, 36);
          set_color(cr, rgb(0xf2c26b, rng.range(0.45, 0.85)));
          cairo_fill(cr);
        } else {
          cairo_rectangle(cr, wx, wy, 26, 36);
          set_color(cr, rgb(0x2a3350, 0.6));
          cairo_fill(cr);
        }
      }
    }
    x += w;
  }
  // The diner: a long glowing window under a dark awning, rounded at the corner.
  const double dx = kW * 0.2;
  const double dw = kW * 0.44;
  const double dtop = kStreet - 230;
  cairo_rectangle(cr, dx - 10, dtop - 40, dw + 20, 270);
  cairo_set_source_rgb(cr, 0.1, 0.16, 0.14);
  cairo_fill(cr);
  {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, dtop + 20, 0, kStreet - 30);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.98, 0.88, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.82, 0.62, 0.3);
    cairo_set_source(cr, g);
    rounded_rect(cr, dx + 10, dtop + 20, dw - 20, 170, 14);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  // Counter and a few stools, as dark shapes against the light.
  cairo_rectangle(cr, dx + 10, kStreet - 80, dw - 20, 18);
  cairo_set_source_rgb(cr, 0.35, 0.22, 0.12);
  cairo_fill(cr);
  for (int i = 0; i < 7; ++i) {
    const double sx = dx + 80 + i * (dw - 160) / 6;
    cairo_arc(cr, sx, kStreet - 95, 14, M_PI, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.22, 0.12, 0.08);
    cairo_fill(cr);
  }
  // A few late guests at the counter and the one behind it: head and shoulders in shadow.
  auto figure = [&](double fx, double base, double scale) {
    cairo_arc(cr, fx, base - 62 * scale, 13 * scale, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, fx - 24 * scale, base);
    cairo_curve_to(cr, fx - 24 * scale, base - 40 * scale, fx + 24 * scale, base - 40 * scale,
                   fx + 24 * scale, base);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  cairo_set_source_rgba(cr, 0.16, 0.1, 0.07, 0.92);
  figure(dx + 80 + 1 * (dw - 160) / 6, kStreet - 80, 1.0);
  figure(dx + 80 + 2 * (dw - 160) / 6 + 12, kStreet - 80, 0.95);
  figure(dx + 80 + 5 * (dw - 160) / 6, kStreet - 80, 1.05);
  cairo_set_source_rgba(cr, 0.3, 0.2, 0.12, 0.8);
  figure(dx + dw * 0.62, kStreet - 98, 0.9);
  for (int i = 1; i < 6; ++i) {
    cairo_rectangle(cr, dx + 10 + i * (dw - 20) / 6 - 3, dtop + 20, 6, 170);
    cairo_set_source_rgb(cr, 0.12, 0.18, 0.15);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, dx - 30, dtop - 48, dw + 60, 26);
  cairo_set_source_rgb(cr, 0.42, 0.12, 0.1);
  cairo_fill(cr);
  // The sign above the awning, softly lit.
  text_path_centered(cr, Face::kSansBold, 40, "ALL NIGHT CAFE", dx + dw / 2, dtop - 78);
  cairo_set_source_rgba(cr, 0.98, 0.86, 0.6, 0.85);
  cairo_fill(cr);
  // The street lamp and its halo.
  const double lx = kW * 0.8;
  cairo_rectangle(cr, lx - 5, kStreet - 360, 10, 360);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.07);
  cairo_fill(cr);
  cairo_pattern_t* halo = cairo_pattern_create_radial(lx, kStreet - 370, 4, lx, kStreet - 370, 260);
  cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.92, 0.7, 0.9);
  cairo_pattern_add_color_stop_rgba(halo, 0.15, 1, 0.85, 0.55, 0.35);
  cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.8, 0.5, 0);
  cairo_set_source(cr, halo);
  cairo_arc(cr, lx, kStreet - 370, 260, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  cairo_rectangle(cr, 0, kStreet, kW, 6);
  cairo_set_source_rgb(cr, 0.3, 0.28, 0.3);
  cairo_fill(cr);
  vignette(img, 0.55);
  return img;
}

// Open sea under a late afternoon sky, the sun's path on the water.
Image ocean() {
  constexpr double kHorizon = kH * 0.46;
  constexpr double kSunX = kW * 0.64;
  Image img = render_pixels(kW, kH, [](double x, double y) {
    if (y < kHorizon) {
      const double t = y / kHorizon;
      Rgb c = lerp(hex(0x2f6aa6), hex(0xd9c9a8), std::pow(t, 1.8));
      const double sun =
          std::exp(-(std::pow((x - kSunX) / 260.0, 2) + std::pow((y - kHorizon * 0.78) / 180.0, 2)));
      return add(c, scale(hex(0xffe1a0), sun * 0.55));
    }
    const double d = (y - kHorizon) / (kH - kHorizon);
    Rgb c = lerp(hex(0x33627e), hex(0x0b2a42), std::pow(d, 0.7));
    // Long low swells: noise stretched far along the horizon, finer near it.
    const double stretch = 0.02 + d * 0.5;
    const double n = fbm(x / (900.0 * stretch + 60), (y - kHorizon) / (14.0 + d * 60.0), 5, 4);
    c = add(c, scale(hex(0x9cc6de), (n - 0.5) * 0.22));
    const double path = std::exp(-std::pow((x - kSunX) / (90.0 + d * 420.0), 2)) * (1 - d * 0.6);
    const double glint = std::max(0.0, n - 0.52) * 3.0 * path;
    return add(c, scale(hex(0xffe6b0), glint * 0.9 + path * 0.12));
  });
  vignette(img, 0.4);
  return img;
}

// A summer sky with soft fair-weather clouds.
Image summer_sky() {
  Image img = render_pixels(kW, kH, [](double x, double y) {
    const double t = y / kH;
    Rgb sky = lerp(hex(0x2a6fc4), hex(0xa9d2f0), std::pow(t, 1.3));
    const double n = fbm(x / 520.0, y / 300.0, 21, 6);
    const double shape = n - 0.52 + 0.1 * t;
    const double cover = std::clamp(shape * 4.5, 0.0, 1.0);
    // Clouds are bright on top and a little grey underneath.
    const double under = std::clamp(fbm(x / 520.0, (y - 30) / 300.0, 21, 6) - n, -0.1, 0.1) * 3;
    const Rgb cloud = lerp(hex(0xffffff), hex(0xc4cfdc), std::clamp(0.4 + under, 0.0, 1.0));
    return lerp(sky, cloud, cover * 0.92);
  });
  vignette(img, 0.3);
  return img;
}

void sunflower(cairo_t* cr, double x, double y, double r, Rng& rng) {
  // Stem and a leaf, then the head.
  cairo_set_source_rgb(cr, 0.18, 0.36, 0.12);
  cairo_set_line_width(cr, std::max(1.0, r * 0.16));
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + r * 0.1, y + r * 2, x - r * 0.1, y + r * 3, x, y + r * 5);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y + r * 2.2);
  cairo_rotate(cr, rng.uniform() < 0.5 ? -0.6 : 0.6 + M_PI);
  cairo_scale(cr, r * 0.9, r * 0.35);
  cairo_arc(cr, 0.8, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.22, 0.44, 0.15);
  cairo_fill(cr);
  const int petals = 18;
  const double turn = rng.uniform();
  for (int layer = 0; layer < 2; ++layer) {
    for (int i = 0; i < petals; ++i) {
      const double a = (i + turn + layer * 0.5) * 2 * M_PI / petals;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, a);
      cairo_scale(cr, r * 0.55, r * 0.17);
      cairo_arc(cr, 1.5, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      if (layer == 0) {
        cairo_set_source_rgb(cr, 0.86, 0.6, 0.05);
      } else {
        cairo_set_source_rgb(cr, 0.98, 0.78, 0.12);
      }
      cairo_fill(cr);
    }
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.1, y - r * 0.1, 0, x, y, r * 0.5);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.42, 0.25, 0.08);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.22, 0.12, 0.04);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, r * 0.5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A field of sunflowers to the horizon under a light sky.
Image sunflower_field() {
  constexpr double kHorizon = kH * 0.36;
  Image img = render_pixels(kW, kH, [](double x, double y) {
    if (y < kHorizon) {
      const double t = y / kHorizon;
      const Rgb sky = lerp(hex(0x4f8fd0), hex(0xcfe3ef), t);
      const double n = fbm(x / 600.0, y / 200.0, 31, 5);
      return lerp(sky, hex(0xffffff), std::clamp((n - 0.55) * 3.0, 0.0, 0.8));
    }
    const double d = (y - kHorizon) / (kH - kHorizon);
    const double n = fbm(x / 80.0, y / 40.0, 33, 4);
    return lerp(lerp(hex(0x5b7a3a), hex(0x203a14), d), hex(0x8a7a2a), (n - 0.5) * 0.6);
  });
  Canvas cr(img);
  // Distant hills on the horizon.
  cairo_move_to(cr, 0, kHorizon);
  for (int i = 0; i <= 48; ++i) {
    const double x = i * kW / 48.0;
    cairo_line_to(cr, x, kHorizon - 30 - 28 * std::sin(i * 0.37) - 14 * std::sin(i * 1.1));
  }
  cairo_line_to(cr, kW, kHorizon + 2);
  cairo_line_to(cr, 0, kHorizon + 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.36, 0.5, 0.42);
  cairo_fill(cr);
  Rng rng(1888);
  // Back rows first; heads grow towards the viewer and each row stands a head's height in front of the last.
  double y = kHorizon + 4;
  while (y < kH + 120) {
    const double depth = (y - kHorizon) / (kH - kHorizon);
    const double r = 3 + std::pow(depth, 1.25) * 105;
    const double step = r * 2.6;
    for (double x = rng.range(-step, 0); x < kW + step; x += step * rng.range(0.85, 1.25)) {
      sunflower(cr, x, y + rng.range(-r * 0.3, r * 0.3), r * rng.range(0.85, 1.1), rng);
    }
    y += std::max(3.0, r * 1.05);
  }
  // The field is bright and busy; a little shade keeps the cards in front.
  cairo_set_source_rgba(cr, 0.05, 0.04, 0.0, 0.18);
  cairo_paint(cr);
  vignette(img, 0.5);
  return img;
}

// Green baize: fine fibres over a soft cloudy dye, darker towards the edges.
Image green_baize() {
  Image img = render_pixels(kW, kH, [](double x, double y) {
    const double cloud = fbm(x / 400.0, y / 400.0, 41, 3);
    const double fibre = value_noise(x / 1.7, y / 1.7, 43) * 0.6 + value_noise(x / 4.0, y / 4.0, 44) * 0.4;
    Rgb c = lerp(hex(0x1f7a42), hex(0x17613a), cloud);
    return add(c, scale(hex(0x7fc49a), (fibre - 0.5) * 0.05));
  });
  vignette(img, 0.5);
  return img;
}

}  // namespace

std::vector<Frame> make_still_wallpapers() {
  std::vector<Frame> f;
  f.push_back({"background_01.jpg", abstract_calm()});
  f.push_back({"nighthawks.jpg", night_street()});
  f.push_back({"ocean1080.jpg", ocean()});
  f.push_back({"summersky1080.jpg", summer_sky()});
  f.push_back({"sunflowers1080.jpg", sunflower_field()});
  f.push_back({"feltboard.jpg", green_baize()});
  return f;
}

}  // namespace artgen
