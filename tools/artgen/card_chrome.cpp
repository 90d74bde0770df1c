// Card backs and the card-shaped chrome: the frame over the player's picture, the empty-place base, the drop
// highlight, the empty-place marks and the count badges.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "cards.hpp"
#include "suits.hpp"

namespace artgen {

void card_body_path(cairo_t* cr) {
  rounded_rect(cr, kBodyX, kBodyY, kBodyWidth, kBodyHeight, kCornerRadius);
}

Image card_blank(Color paper, Color edge) {
  Image img(kCardWidth, kCardHeight);
  soft_shadow(img, card_body_path, 0, 2, 2, rgb(0x000000, 0.38));
  Canvas cr(img);
  card_body_path(cr);
  fill_stroke(cr, paper, edge, 1.2);
  return img;
}

namespace {

constexpr double kBackBorder = 11;

void back_field_path(cairo_t* cr) {
  rounded_rect(cr, kBodyX + kBackBorder, kBodyY + kBackBorder, kBodyWidth - 2 * kBackBorder,
               kBodyHeight - 2 * kBackBorder, kCornerRadius - 7);
}

// The classic back: a navy field with a lattice of fine diamonds and a medallion of four pips.
Image classic_back() {
  Image img = card_blank(rgb(0xffffff), rgb(0x9a9a9a));
  Canvas cr(img);
  back_field_path(cr);
  fill_linear(cr, 0, 0, kCardWidth, kCardHeight, Color{0.13, 0.25, 0.48}, Color{0.07, 0.15, 0.33}, true);
  cairo_save(cr);
  cairo_clip(cr);
  set_color(cr, rgb(0x8fb3e8, 0.35));
  cairo_set_line_width(cr, 1.6);
  constexpr double kStep = 18;
  for (double d = -kCardHeight; d < kCardWidth + kCardHeight; d += kStep) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + kCardHeight, kCardHeight);
    cairo_move_to(cr, d, kCardHeight);
    cairo_line_to(cr, d + kCardHeight, 0);
  }
  cairo_stroke(cr);
  // Small dots where the lattice lines cross.
  set_color(cr, rgb(0xc8dafc, 0.45));
  for (double y = 0; y < kCardHeight; y += kStep) {
    for (double x = 0; x < kCardWidth + kStep; x += kStep) {
      const double ox = std::fmod(y / kStep, 2.0) < 1 ? 0 : kStep / 2;
      cairo_arc(cr, x + ox - std::fmod(kCardHeight, kStep) / 2, y + kStep / 2, 1.6, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  // Inner hairline and the medallion.
  set_color(cr, rgb(0xe9f0ff, 0.7));
  cairo_set_line_width(cr, 1.5);
  rounded_rect(cr, kBodyX + kBackBorder + 6, kBodyY + kBackBorder + 6, kBodyWidth - 2 * kBackBorder - 12,
               kBodyHeight - 2 * kBackBorder - 12, kCornerRadius - 11);
  cairo_stroke(cr);
  const double cx = kCardWidth / 2.0;
  const double cy = kCardHeight / 2.0;
  cairo_arc(cr, cx, cy, 58, 0, 2 * M_PI);
  fill_stroke(cr, rgb(0x142b57), rgb(0xe9f0ff, 0.85), 3);
  cairo_arc(cr, cx, cy, 50, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  const Color pip = rgb(0xe9f0ff, 0.9);
  constexpr double kPipOut = 27;
  constexpr double kPipSize = 27;
  draw_suit(cr, kSpades, cx, cy - kPipOut, kPipSize, pip);
  draw_suit(cr, kHearts, cx + kPipOut, cy, kPipSize, pip);
  draw_suit(cr, kClubs, cx, cy + kPipOut, kPipSize, pip, true);
  draw_suit(cr, kDiamonds, cx - kPipOut, cy, kPipSize, pip);
  return img;
}

// The clean back: a calm two-tone field, a fine inner line and a small central mark.
Image clean_back() {
  Image img = card_blank(rgb(0xffffff), rgb(0x9a9a9a));
  Canvas cr(img);
  back_field_path(cr);
  fill_radial(cr, kCardWidth / 2.0, kCardHeight / 2.0, 20, 240, Color{0.80, 0.22, 0.25},
              Color{0.58, 0.11, 0.15});
  set_color(cr, rgb(0xffffff, 0.55));
  cairo_set_line_width(cr, 2);
  rounded_rect(cr, kBodyX + kBackBorder + 8, kBodyY + kBackBorder + 8, kBodyWidth - 2 * kBackBorder - 16,
               kBodyHeight - 2 * kBackBorder - 16, kCornerRadius - 12);
  cairo_stroke(cr);
  const double cx = kCardWidth / 2.0;
  const double cy = kCardHeight / 2.0;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, M_PI / 4);
  rounded_rect(cr, -34, -34, 68, 68, 8);
  cairo_restore(cr);
  set_color(cr, rgb(0xffffff, 0.22));
  cairo_fill(cr);
  draw_suit(cr, kHearts, cx, cy, 40, rgb(0xffffff, 0.85));
  return img;
}

// The frame drawn over the player's own picture: a white border with a transparent window.
Image picture_frame() {
  Image img(kCardWidth, kCardHeight);
  Canvas cr(img);
  card_body_path(cr);
  back_field_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  set_color(cr, rgb(0xffffff));
  cairo_fill(cr);
  set_color(cr, rgb(0x000000, 0.18));
  cairo_set_line_width(cr, 1.5);
  back_field_path(cr);
  cairo_stroke(cr);
  set_color(cr, rgb(0x9a9a9a));
  cairo_set_line_width(cr, 1.2);
  card_body_path(cr);
  cairo_stroke(cr);
  return img;
}

// The base of an empty place: a dim card shape with a light rim.
Image place_mask() {
  Image img(kCardWidth, kCardHeight);
  Canvas cr(img);
  card_body_path(cr);
  set_color(cr, rgb(0x000000, 0.2));
  cairo_fill(cr);
  rounded_rect(cr, kBodyX + 2, kBodyY + 2, kBodyWidth - 4, kBodyHeight - 4, kCornerRadius - 2);
  stroke(cr, rgb(0xffffff, 0.5), 3);
  return img;
}

// The drop highlight, drawn white so that the game can tint it; the corners stay put when nine-sliced.
Image drop_highlight() {
  constexpr int kSize = 96;
  Image img(kSize, kSize);
  auto ring = [](cairo_t* cr) { rounded_rect(cr, 7, 7, kSize - 14, kSize - 14, 16); };
  {
    Image glow(kSize, kSize);
    {
      Canvas cr(glow);
      ring(cr);
      stroke(cr, rgb(0xffffff, 0.9), 8);
    }
    blur(glow, 3);
    Canvas cr(img);
    paint_image(cr, glow, 0, 0);
  }
  Canvas cr(img);
  ring(cr);
  fill_stroke(cr, rgb(0xffffff, 0.22), rgb(0xffffff), 4);
  return img;
}

// An empty place mark: a light symbol on a transparent card (the game shows it at half opacity over the
// base).
Image felt_with(const std::function<void(cairo_t*)>& symbol) {
  Image img(kCardWidth, kCardHeight);
  Canvas cr(img);
  rounded_rect(cr, kBodyX + 10, kBodyY + 10, kBodyWidth - 20, kBodyHeight - 20, kCornerRadius - 6);
  set_color(cr, rgb(0xffffff, 0.55));
  cairo_set_line_width(cr, 2.5);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_stroke(cr);
  symbol(cr);
  return img;
}

void felt_text(cairo_t* cr, const std::string& text, double size, double cy = kCardHeight / 2.0) {
  text_path_centered(cr, Face::kSansBold, fit_text(cr, Face::kSansBold, size, text, 190), text,
                     kCardWidth / 2.0, cy);
  set_color(cr, rgb(0xffffff, 0.92));
  cairo_fill(cr);
}

// Two arrows chasing round a circle: the redeal sign.
void redeal_arrows(cairo_t* cr, double cx, double cy, double r, double width) {
  set_color(cr, rgb(0xffffff, 0.92));
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 2; ++i) {
    const double start = i * M_PI + 0.35;
    const double end = start + M_PI - 0.7;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, start, end);
    cairo_stroke(cr);
    const double ex = cx + r * std::cos(end);
    const double ey = cy + r * std::sin(end);
    // Arrow head along the tangent at the end of the arc.
    const double tx = -std::sin(end);
    const double ty = std::cos(end);
    const double nx = std::cos(end);
    const double ny = std::sin(end);
    const double head = width * 2.4;
    cairo_move_to(cr, ex + tx * head, ey + ty * head);
    cairo_line_to(cr, ex + nx * head * 0.9, ey + ny * head * 0.9);
    cairo_line_to(cr, ex - nx * head * 0.9, ey - ny * head * 0.9);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

}  // namespace

std::vector<Frame> make_card_chrome() {
  std::vector<Frame> frames;
  frames.push_back({"card5a.png", classic_back()});
  frames.push_back({"newcardback.png", clean_back()});
  frames.push_back({"card6a.png", picture_frame()});
  frames.push_back({"ip_deck_mask.png", place_mask()});
  frames.push_back({"card_highlight.png", drop_highlight()});
  return frames;
}

std::vector<Frame> make_felts() {
  std::vector<Frame> frames;
  const double cx = kCardWidth / 2.0;
  const double cy = kCardHeight / 2.0;
  frames.push_back({"felt_a.png", felt_with([](cairo_t* cr) { felt_text(cr, "A", 130); })});
  // The ranks 2 to 9 share their images with the redeal counts below; the small redeal sign does not disturb
  // a rank place.
  frames.push_back({"felt_10.png", felt_with([](cairo_t* cr) { felt_text(cr, "10", 130); })});
  frames.push_back({"felt_j.png", felt_with([](cairo_t* cr) { felt_text(cr, "J", 130); })});
  frames.push_back({"felt_q.png", felt_with([](cairo_t* cr) { felt_text(cr, "Q", 130); })});
  frames.push_back({"felt_k.png", felt_with([](cairo_t* cr) { felt_text(cr, "K", 130); })});
  frames.push_back({"felt_02.png", felt_with([](cairo_t*) {})});
  frames.push_back({"felt_03.png", felt_with([cx, cy](cairo_t* cr) {
                      redeal_arrows(cr, cx, cy, 62, 11);
                      felt_text(cr, "\xe2\x88\x9e", 64, cy);
                    })});
  for (int n = 0; n <= 9; ++n) {
    frames.push_back({"felt_" + std::to_string(n) + ".png", felt_with([n, cx, cy](cairo_t* cr) {
                        felt_text(cr, std::to_string(n), 130, cy - 18);
                        redeal_arrows(cr, cx, cy + 112, 22, 5);
                      })});
  }
  return frames;
}

std::vector<Frame> make_badges() {
  std::vector<Frame> frames;
  auto badge = [](const std::string& text) {
    constexpr int kW = 72;
    constexpr int kH = 48;
    Image img(kW, kH);
    auto pill = [](cairo_t* cr) { rounded_rect(cr, 4, 3, kW - 8, kH - 9, (kH - 9) / 2.0); };
    soft_shadow(img, pill, 0, 2, 2, rgb(0x000000, 0.45));
    Canvas cr(img);
    pill(cr);
    fill_linear(cr, 0, 3, 0, kH - 6, Color{0.86, 0.22, 0.2}, Color{0.66, 0.1, 0.1}, true);
    stroke(cr, rgb(0xffffff), 2.5);
    text_path_centered(cr, Face::kSansBold, fit_text(cr, Face::kSansBold, 26, text, kW - 22), text, kW / 2.0,
                       (kH - 6) / 2.0 + 1);
    set_color(cr, rgb(0xffffff));
    cairo_fill(cr);
    return img;
  };
  for (int n = 0; n <= 99; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "b%02d.png", n);
    frames.push_back({name, badge(std::to_string(n))});
  }
  frames.push_back({"b99p.png", badge("99+")});
  return frames;
}

}  // namespace artgen
