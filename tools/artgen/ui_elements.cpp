// Generic layout art for the menus and dialogs: buttons, check boxes, a slider, panels and list rows. All of
// it is drawn so that nine-slice stretching keeps the rounded corners (plain middles, corners within a
// quarter).
#include <cmath>
#include <string>

#include "draw.hpp"
#include "generators.hpp"

namespace artgen {

namespace {

// The face is moved down by 4 - lift, so 4 is the raised position and 0 the pressed one.
struct ButtonLook {
  Color top, bottom, rim;
  double lift;  // how far the face sits above its lower lip
};

// Builds the button from back to front: shadow, lip, face, rim, sheen. The picture has the same
// size for every look, so states can be swapped without moving the layout.
Image button(const ButtonLook& look) {
  constexpr int kW = 240;
  constexpr int kH = 88;
  Image img(kW, kH);
  auto body = [](cairo_t* cr) { rounded_rect(cr, 6, 6, kW - 12, kH - 14, 24); };
  soft_shadow(img, body, 0, 3, 3, rgb(0x000000, 0.4));
  Canvas cr(img);
  // The lower lip gives the button its thickness; a pressed button sits lower on it.
  rounded_rect(cr, 6, 10, kW - 12, kH - 16, 24);
  set_color(cr, mix(look.bottom, rgb(0x000000), 0.35));
  cairo_fill(cr);
  // Everything drawn from here on moves together: face, gradient, rim and sheen.
  cairo_translate(cr, 0, 4 - look.lift);
  rounded_rect(cr, 6, 6, kW - 12, kH - 20, 24);
  // The gradient runs from 6 to 74, exactly the height of the face, in the shifted coordinates.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, kH - 14);
  cairo_pattern_add_color_stop_rgba(g, 0, look.top.r, look.top.g, look.top.b, look.top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, look.bottom.r, look.bottom.g, look.bottom.b, look.bottom.a);
  cairo_set_source(cr, g);
  // Keeps the outline so that the rim can be stroked along it.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern while it is the source, so this one can be
  // dropped now.
  cairo_pattern_destroy(g);
  stroke(cr, look.rim, 2);
  // A soft sheen along the top.
  rounded_rect(cr, 14, 10, kW - 28, 20, 10);
  set_color(cr, rgb(0xffffff, 0.16));
  cairo_fill(cr);
  return img;
}

Image check_box(bool on) {
  constexpr int kS = 64;
  Image img(kS, kS);
  // One outline serves both the shadow and the box, so the two cannot drift apart.
  auto box = [](cairo_t* cr) { rounded_rect(cr, 6, 6, kS - 12, kS - 12, 11); };
  soft_shadow(img, box, 0, 2, 2, rgb(0x000000, 0.4));
  Canvas cr(img);
  box(cr);
  fill_stroke(cr, on ? rgb(0x2fa84a) : rgb(0xf4f4f0), on ? rgb(0x1d7a33) : rgb(0x9aa19c), 2.5);
  if (on) {
    // The round caps and the 7 pixel line add 3.5 pixels around these points, so the tick spans
    // about 15.5 to 49.5 across, inside the box edges at 6 and 58.
    cairo_move_to(cr, 19, 33);
    cairo_line_to(cr, 28, 42);
    cairo_line_to(cr, 46, 22);
    set_color(cr, rgb(0xffffff));
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  return img;
}

// Bar and progress both come from here and differ only in colour, so the progress picture covers
// the bar exactly when laid over it.
Image slider_track(Color fill) {
  constexpr int kW = 320;
  constexpr int kH = 24;
  Image img(kW, kH);
  Canvas cr(img);
  // The radius is half the drawn height, (24 - 8) / 2 = 8, which makes the ends full half circles.
  rounded_rect(cr, 2, 4, kW - 4, kH - 8, (kH - 8) / 2.0);
  fill_stroke(cr, fill, rgb(0x000000, 0.35), 1.5);
  return img;
}

Image slider_thumb() {
  constexpr int kS = 56;
  Image img(kS, kS);
  // A radius of 20 around the middle at 28 leaves 8 pixels on every side for the rim and the
  // shadow.
  auto knob = [](cairo_t* cr) { cairo_arc(cr, kS / 2.0, kS / 2.0, 20, 0, 2 * M_PI); };
  soft_shadow(img, knob, 0, 2, 3, rgb(0x000000, 0.5));
  Canvas cr(img);
  knob(cr);
  // The gradient runs from 8 to 48, the top and bottom of the knob.
  fill_linear(cr, 0, 8, 0, kS - 8, Color{1, 1, 1}, Color{0.86, 0.87, 0.85}, true);
  stroke(cr, rgb(0x7d847f), 2);
  return img;
}

// A dialog panel; `dark` is the translucent one for use over the table, the other is light paper.
Image panel(bool dark) {
  constexpr int kS = 160;
  Image img(kS, kS);
  // The body covers 10 to 150 across and 8 to 148 down, leaving 12 pixels below it but only 8
  // above.
  auto body = [](cairo_t* cr) { rounded_rect(cr, 10, 8, kS - 20, kS - 20, 26); };
  soft_shadow(img, body, 0, 4, 5, rgb(0x000000, 0.5));
  Canvas cr(img);
  body(cr);
  fill_stroke(cr, dark ? rgb(0x14201b, 0.92) : rgb(0xfbf8ef), dark ? rgb(0xe9c46a, 0.9) : rgb(0xc9b98f), 3);
  // The inner line lies 8 pixels inside the body on all four sides; its radius is smaller, 19
  // against 26, so that the two curves look parallel in the corners.
  rounded_rect(cr, 18, 16, kS - 36, kS - 36, 19);
  stroke(cr, dark ? rgb(0xffffff, 0.14) : rgb(0x000000, 0.08), 1.5);
  return img;
}

Image list_row(bool selected) {
  constexpr int kW = 400;
  constexpr int kH = 96;
  Image img(kW, kH);
  Canvas cr(img);
  rounded_rect(cr, 4, 4, kW - 8, kH - 8, 16);
  // Both fills are translucent, so what lies behind the row shows through; a selected row also
  // gets an opaque, thicker border.
  fill_stroke(cr, selected ? rgb(0xe9c46a, 0.35) : rgb(0xffffff, 0.08),
              selected ? rgb(0xe9c46a) : rgb(0xffffff, 0.2), selected ? 3 : 1.5);
  return img;
}

// A round close button with a cross.
Image close_button() {
  constexpr int kS = 72;
  Image img(kS, kS);
  auto disc = [](cairo_t* cr) { cairo_arc(cr, kS / 2.0, kS / 2.0, 28, 0, 2 * M_PI); };
  soft_shadow(img, disc, 0, 2, 3, rgb(0x000000, 0.45));
  Canvas cr(img);
  disc(cr);
  fill_stroke(cr, rgb(0xc8402f), rgb(0xffffff), 3);
  // Two separate strokes of 11 pixels either way from the centre at 36. The second move_to keeps
  // them from being joined into one line.
  cairo_move_to(cr, 25, 25);
  cairo_line_to(cr, 47, 47);
  cairo_move_to(cr, 47, 25);
  cairo_line_to(cr, 25, 47);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  return img;
}

}  // namespace

// The frame names are what each picture is looked up by, so they have to stay in step with the
// layouts that use them. The button colours are given as top, bottom and rim, followed by the
// lift.
std::vector<Frame> make_ui_elements() {
  std::vector<Frame> f;
  f.push_back({"btn_normal.png", button({rgb(0x4cc567), rgb(0x23913c), rgb(0x1a6e2d), 4})});
  f.push_back({"btn_pressed.png", button({rgb(0x2f9d48), rgb(0x1d7a33), rgb(0x145a25), 0})});
  f.push_back({"btn_disabled.png", button({rgb(0xa9aeaa), rgb(0x858b87), rgb(0x6b716d), 4})});
  f.push_back({"btn_alt_normal.png", button({rgb(0x5a87c9), rgb(0x335f9e), rgb(0x244775), 4})});
  f.push_back({"btn_alt_pressed.png", button({rgb(0x3f6aa8), rgb(0x284c80), rgb(0x1b365b), 0})});
  f.push_back({"btn_close.png", close_button()});
  f.push_back({"checkbox_off.png", check_box(false)});
  f.push_back({"checkbox_on.png", check_box(true)});
  f.push_back({"slider_bar.png", slider_track(rgb(0xffffff, 0.3))});
  f.push_back({"slider_progress.png", slider_track(rgb(0x3cbf5a))});
  f.push_back({"slider_thumb.png", slider_thumb()});
  f.push_back({"panel_dark.png", panel(true)});
  f.push_back({"panel_light.png", panel(false)});
  f.push_back({"row_bg.png", list_row(false)});
  f.push_back({"row_selected.png", list_row(true)});
  return f;
}

}  // namespace artgen
