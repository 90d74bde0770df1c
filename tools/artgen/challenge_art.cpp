// The daily challenge screens' own pictures: the stamp a challenge with every goal met shows in place
// of its play button.
#include <cmath>
#include <string>

#include "draw.hpp"
#include "generators.hpp"

namespace artgen {

namespace {

constexpr int kStampW = 200;
constexpr int kStampH = 96;

// A slightly tilted rubber stamp with a tick and the word, in the gold of the menus' titles.
Image complete_stamp() {
  Image img(kStampW, kStampH);
  auto plate = [](cairo_t* cr) { rounded_rect(cr, 10, 12, kStampW - 20, kStampH - 24, 18); };
  soft_shadow(img, plate, 0, 3, 4, rgb(0x000000, 0.4));
  Canvas cr(img);
  cairo_translate(cr, kStampW / 2.0, kStampH / 2.0);
  cairo_rotate(cr, -0.06);
  cairo_translate(cr, -kStampW / 2.0, -kStampH / 2.0);
  plate(cr);
  fill_linear(cr, 0, 12, 0, kStampH - 12, rgb(0x2fa84a), rgb(0x1f7434));
  plate(cr);
  stroke(cr, rgb(0xe9c46a), 4);
  // The tick.
  cairo_move_to(cr, 30, 50);
  cairo_line_to(cr, 44, 64);
  cairo_line_to(cr, 66, 34);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  stroke(cr, rgb(0xffffff), 8);
  text_path_centered(cr, Face::kSansBold, fit_text(cr, Face::kSansBold, 30, "Complete", 112), "Complete", 132,
                     kStampH / 2.0);
  set_color(cr, rgb(0xffffff));
  cairo_fill(cr);
  return img;
}

}  // namespace

std::vector<Frame> make_challenge_art() {
  std::vector<Frame> f;
  f.push_back({"challenge_complete.png", complete_stamp()});
  return f;
}

}  // namespace artgen
