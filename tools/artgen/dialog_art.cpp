// Dialog headers and the pictures the menus swap in: question banners, reset confirmations, challenge
// difficulty ribbons, challenge goals and the game-picker highlight.
#include <cmath>
#include <string>

#include "draw.hpp"
#include "generators.hpp"
#include "suits.hpp"

namespace artgen {

namespace {

// Shared by the banners and the difficulty ribbons. The ribbon's heights are literals (24, 82,
// 140), so changing kBannerH alone would not move its shape.
constexpr int kBannerW = 720;
constexpr int kBannerH = 168;

// `top` and `bottom` are the ends of the vertical gradient. `rim` colours the outline, and on
// banners also the inner line and the pips.
struct BannerLook {
  Color top, bottom, rim;
};

constexpr BannerLook kTeal = {rgb(0x1f7a6c), rgb(0x0f4f46), rgb(0xe9c46a)};
constexpr BannerLook kPlum = {rgb(0x7a3a6c), rgb(0x4b1f44), rgb(0xe9c46a)};
constexpr BannerLook kNavy = {rgb(0x2a4f8a), rgb(0x16305c), rgb(0xe9c46a)};

// A header plate with a title and an optional second line, with a suit pip at each end.
Image banner(const BannerLook& look, const std::string& title, const std::string& subtitle, int pip_suit) {
  Image img(kBannerW, kBannerH);
  // One lambda gives the outline to both the shadow and the plate, so the two cannot drift apart.
  // The plate leaves 10 pixels above and 16 below, the extra being room for the shadow. The shadow
  // goes into the image first so that the plate covers its middle.
  auto plate = [](cairo_t* cr) { rounded_rect(cr, 12, 10, kBannerW - 24, kBannerH - 26, 28); };
  soft_shadow(img, plate, 0, 5, 5, rgb(0x000000, 0.45));
  Canvas cr(img);
  plate(cr);
  fill_linear(cr, 0, 10, 0, kBannerH - 16, Color{look.top.r, look.top.g, look.top.b},
              Color{look.bottom.r, look.bottom.g, look.bottom.b}, true);
  stroke(cr, look.rim, 4);
  rounded_rect(cr, 22, 20, kBannerW - 44, kBannerH - 46, 20);
  stroke(cr, with_alpha(look.rim, 0.4), 1.5);
  // The plate runs from y = 10 to 152, so its centre is 81, which is what this gives: 152 / 2 + 5.
  const double mid = (kBannerH - 16) / 2.0 + 5;
  for (double x : {58.0, kBannerW - 58.0}) draw_suit(cr, pip_suit, x, mid, 44, with_alpha(look.rim, 0.9));
  // The pips are centred 58 pixels from each end at size 44, so they reach in to about x = 80 and
  // 640. A 530-pixel line centred on 360 spans 95 to 625 and stays clear of both.
  const double max_w = kBannerW - 190;
  // A title alone sits on the centre line at up to size 50. With a subtitle it is limited to 46
  // and moves up 20, and the second line goes 30 below the centre.
  if (subtitle.empty()) {
    text_path_centered(cr, Face::kSansBold, fit_text(cr, Face::kSansBold, 50, title, max_w), title,
                       kBannerW / 2.0, mid);
    set_color(cr, rgb(0xffffff));
    cairo_fill(cr);
  } else {
    text_path_centered(cr, Face::kSansBold, fit_text(cr, Face::kSansBold, 46, title, max_w), title,
                       kBannerW / 2.0, mid - 20);
    set_color(cr, rgb(0xffffff));
    cairo_fill(cr);
    text_path_centered(cr, Face::kSans, fit_text(cr, Face::kSans, 26, subtitle, max_w), subtitle,
                       kBannerW / 2.0, mid + 30);
    set_color(cr, rgb(0xf4e6c0));
    cairo_fill(cr);
  }
  return img;
}

// The daily challenge's difficulty ribbon, with one to three stars.
Image difficulty_ribbon(const std::string& text, int stars, const BannerLook& look) {
  Image img(kBannerW, kBannerH);
  // The short sides are notched inward by 40 pixels at y = 82, halfway between the top at 24 and
  // the bottom at 140. Text and stars are centred on that same height.
  auto ribbon = [](cairo_t* cr) {
    cairo_move_to(cr, 20, 24);
    cairo_line_to(cr, kBannerW - 20, 24);
    cairo_line_to(cr, kBannerW - 60, 82);
    cairo_line_to(cr, kBannerW - 20, 140);
    cairo_line_to(cr, 20, 140);
    cairo_line_to(cr, 60, 82);
    cairo_close_path(cr);
  };
  soft_shadow(img, ribbon, 0, 5, 5, rgb(0x000000, 0.45));
  Canvas cr(img);
  ribbon(cr);
  fill_linear(cr, 0, 24, 0, 140, Color{look.top.r, look.top.g, look.top.b},
              Color{look.bottom.r, look.bottom.g, look.bottom.b}, true);
  stroke(cr, look.rim, 4);
  // Shifted 70 left of centre to make room for the stars. The size is fixed, with no fit_text
  // call, so `text` should stay a short word.
  text_path_centered(cr, Face::kSansBold, 52, text, kBannerW / 2.0 - 70, 82);
  set_color(cr, rgb(0xffffff));
  cairo_fill(cr);
  // Three stars are drawn whatever the count, and those from index `stars` on are faint white: 2
  // gives two gold and one faint. Their centres are at x = 480, 536 and 592.
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    star_path(cr, kBannerW / 2.0 + 120 + i * 56, 82, 24);
    fill_stroke(cr, i < stars ? rgb(0xf5c021) : rgb(0xffffff, 0.25), rgb(0x000000, 0.35), 2);
  }
  return img;
}

// The order matters: the fill covers the inner half of the line, so the letters keep their full
// weight and only the outer half shows as a rim. A width of 5 leaves about 2.5 pixels visible. The
// final fill also clears the path.
void stroke_preserve_then_fill(cairo_t* cr, Color line, double width, Color fill) {
  set_color(cr, line);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
  set_color(cr, fill);
  cairo_fill(cr);
}

// A line of text for a dialog body, in dark ink, with a round symbol at its left.
Image goal_line(const std::string& text, const std::string& symbol, Color symbol_color) {
  constexpr int kW = 560;
  constexpr int kH = 72;
  Image img(kW, kH);
  Canvas cr(img);
  cairo_arc(cr, 36, kH / 2.0, 26, 0, 2 * M_PI);
  set_color(cr, symbol_color);
  cairo_fill(cr);
  text_path_centered(cr, Face::kSansBold, 30, symbol, 36, kH / 2.0);
  set_color(cr, rgb(0xffffff));
  cairo_fill(cr);
  // cairo_text_path below uses the context's font, so face and size must be set here. The
  // measurement repeats the same fit_text arguments so that its box belongs to the size drawn.
  cairo_set_font_face(cr, font(Face::kSansBold));
  cairo_set_font_size(cr, fit_text(cr, Face::kSansBold, 34, text, kW - 90));
  const TextBox box =
      measure_text(cr, Face::kSansBold, fit_text(cr, Face::kSansBold, 34, text, kW - 90), text);
  // Centres the inked box, not the baseline, on the image. With box.y = -24 and height 30 the
  // baseline falls at 36 - 15 + 24 = 45, and the ink runs from 21 to 51, centred on 36. Text
  // starts at 76, clear of the disc that ends at 62.
  cairo_move_to(cr, 76, kH / 2.0 - box.height / 2 - box.y);
  cairo_text_path(cr, text.c_str());
  // White with a dark rim, so that the line reads on a light panel and on the table alike.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  stroke_preserve_then_fill(cr, rgb(0x1a1d24), 5, rgb(0xffffff));
  return img;
}

// The glowing frame the game picker puts around the chosen picture.
Image picker_highlight(Color glow_color, double radius) {
  constexpr int kW = 232;
  constexpr int kH = 184;
  Image img(kW, kH);
  // The ring is inset by 12. The 12-pixel glow stroke reaches 6 pixels outside it, which leaves 6
  // more for the blur to spread into. The middle is not filled, so the chosen picture can show
  // through.
  auto ring = [radius](cairo_t* cr) { rounded_rect(cr, 12, 12, kW - 24, kH - 24, radius); };
  {
    // The glow is drawn in an image of its own so that blurring leaves the crisp white ring alone.
    // The inner braces end the canvas on it before blur works on the pixels.
    Image glow(kW, kH);
    {
      Canvas cr(glow);
      ring(cr);
      stroke(cr, with_alpha(glow_color, 0.9), 12);
    }
    blur(glow, 4);
    Canvas cr(img);
    paint_image(cr, glow, 0, 0);
  }
  Canvas cr(img);
  ring(cr);
  stroke(cr, rgb(0xffffff), 5);
  return img;
}

}  // namespace

// Builds the frames in a fixed order, under the names other code finds them by. The contact
// sheets, for one, match "banner_", "game_hi" and "ip_selectphone" by prefix, so a renamed frame
// can drop off its sheet. Sizes differ by kind: 720 x 168 for banners and ribbons, 560 x 72 for
// goal lines, 232 x 184 for highlights.
std::vector<Frame> make_dialog_art() {
  std::vector<Frame> f;
  f.push_back(
      {"banner_15.png", banner(kTeal, "Start a new game?", "New deal, restart this one, or carry on", 3)});
  f.push_back({"banner_16.png", banner(kTeal, "Restart this deal?", "Your moves so far will be undone", 2)});
  f.push_back(
      {"banner_18.png", banner(kNavy, "Start the daily challenge?", "The game in play will be left", 1)});
  f.push_back({"banner_19.png", banner(kPlum, "Enjoying Tarrow Solitaire?", "Please rate the game", 2)});
  f.push_back(
      {"ip_reset_stats.png", banner(kPlum, "Reset all statistics?", "Wins, streaks and best times", 0)});
  f.push_back({"ip_cash_reset.png", banner(kPlum, "Reset the cash balance?", "It starts again from $0", 1)});
  f.push_back(
      {"ip_top_easy.png", difficulty_ribbon("Easy", 1, {rgb(0x39a955), rgb(0x1f7434), rgb(0xe9c46a)})});
  f.push_back(
      {"ip_top_medium.png", difficulty_ribbon("Medium", 2, {rgb(0xe08a2c), rgb(0xa95a12), rgb(0xf6e2a8)})});
  f.push_back(
      {"ip_top_hard.png", difficulty_ribbon("Hard", 3, {rgb(0xc8402f), rgb(0x8b2217), rgb(0xe9c46a)})});
  f.push_back({"ip_gamelost.png", banner(kNavy, "No more moves", "Try a new deal or undo a few moves", 3)});
  f.push_back({"ip_gamereview.png", banner(kPlum, "Thank you for playing!", "A rating helps us a lot", 2)});
  f.push_back({"ip_c_completegame.png", goal_line("Win the game", "\xe2\x9c\x93", rgb(0x2fa84a))});
  f.push_back({"ip_c_beatmoves.png", goal_line("Win within the move target", "#", rgb(0x335f9e))});
  f.push_back({"ip_c_beatscore.png", goal_line("Reach the score target", "\xe2\x98\x85", rgb(0xe08a2c))});
  f.push_back({"game_hi.png", picker_highlight(rgb(0xf5c021), 18)});
  f.push_back({"ip_selectphone.png", picker_highlight(rgb(0x5fd3ff), 24)});
  return f;
}

}  // namespace artgen
