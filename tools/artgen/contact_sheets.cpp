/*
 * Picks generated frames out of the sheets by name and lays them out on large labelled PNGs. The
 * entry point at the end runs one writer after another and stops at the first that fails. The
 * general sheets go through a flow layout that keeps a cursor and the current row's height, and
 * runs twice: once to learn how tall the image must be, once to draw it. The fanned cards and the
 * menu bar compute their own positions instead. A frame that is not found is skipped without an
 * error, so success means the images were written, not that the frames were complete.
 */
#include "contact_sheets.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "cards.hpp"
#include "draw.hpp"
#include "png_writer.hpp"

namespace artgen {

namespace {

// Scans the sheets in the map's key order, so when two sheets hold the same frame name the first
// sheet by name wins. The pointer refers into `sheets` and stays good only while that map is left
// unchanged. Null means no such frame, and callers have to test for it.
const Image* find_frame(const std::map<std::string, Sheet>& sheets, const std::string& name) {
  for (const auto& [sheet_name, sheet] : sheets) {
    for (const Frame& f : sheet.frames) {
      if (f.name == name) return &f.image;
    }
  }
  return nullptr;
}

// `y` is the text's baseline, not its top, so callers add roughly the font size to the place where
// the text should begin. The font, size and colour stay set on the context afterwards.
void label(cairo_t* cr, const std::string& text, double x, double y, Color color = rgb(0xffffff),
           double size = 15) {
  cairo_set_font_face(cr, font(Face::kSans));
  cairo_set_font_size(cr, size);
  set_color(cr, color);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void table_background(cairo_t* cr, int w, int h) {
  cairo_pattern_t* g =
      cairo_pattern_create_radial(w / 2.0, h / 2.0, 50, w / 2.0, h / 2.0, std::max(w, h) * 0.7);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.13, 0.45, 0.25);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.25, 0.13);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  // The context holds its own reference to the gradient, so this gives up only the local one.
  cairo_pattern_destroy(g);
}

// A simple left-to-right flow of labelled images.
class Flow {
 public:
  // The cursor starts at the top-left margin, and `width` is the full width of the image with both
  // margins included.
  Flow(cairo_t* cr, int width, int margin = 24)
      : cr_(cr), width_(width), margin_(margin), x_(margin), y_(margin) {}
  void add(const Image& img, const std::string& caption, double scale = 1.0) {
    const double w = img.width() * scale;
    const double h = img.height() * scale;
    // The second test keeps an image wider than the whole row from wrapping: it is placed at the
    // row's start instead of leaving an empty row above it.
    if (x_ + w > width_ - margin_ && x_ > margin_) newline();
    paint_image(cr_, img, x_, y_, scale);
    if (!caption.empty()) label(cr_, caption, x_, y_ + h + 16, rgb(0xffffff), 13);
    // The caption's width is estimated at 7.5 pixels a character, not measured, so a small image
    // does not get its neighbour's caption on top of its own. "felt_2.png" has 10 characters and
    // reserves 75 pixels even under a narrower picture.
    x_ += std::max(w, caption.size() * 7.5) + 14;
    row_h_ = std::max(row_h_, h + (caption.empty() ? 0 : 24));
  }
  void heading(const std::string& text) {
    // Ends a row that has been started, but adds no second gap when the caller has just called
    // newline().
    if (x_ > margin_) newline();
    label(cr_, text, margin_, y_ + 20, rgb(0xfff2b0), 20);
    y_ += 34;
  }
  // Even an empty row moves the cursor down by the 14-pixel gap.
  void newline() {
    x_ = margin_;
    y_ += row_h_ + 14;
    row_h_ = 0;
  }
  // Counts the unfinished row too, so a layout need not end with newline() to be measured in full.
  double bottom() const { return y_ + row_h_ + margin_; }

 private:
  // Borrowed from the caller, whose canvas must outlive the flow.
  cairo_t* cr_;
  int width_, margin_;
  // The top-left corner of the next image.
  double x_, y_;
  // The tallest item so far in the current row, caption included; newline() resets it.
  double row_h_ = 0;
};

// Draws with `layout` once to measure, then again into an image of the measured height.
bool write_flow_sheet(const std::string& path, int width,
                      const std::function<void(Flow&, cairo_t*)>& layout) {
  // The measuring pass really draws, but onto a 16 x 16 image where nearly everything is clipped
  // away. Both passes must place the same items in the same order, so a layout must not change
  // state that its second run depends on.
  double height = 0;
  {
    Image probe(16, 16);
    Canvas cr(probe);
    Flow flow(cr, width);
    layout(flow, cr);
    height = flow.bottom();
  }
  Image img(width, static_cast<int>(height));
  Canvas cr(img);
  table_background(cr, img.width(), img.height());
  Flow flow(cr, width);
  layout(flow, cr);
  return write_png(img, path, true);
}

// The face sheets below all loop over this list, so a set missing here appears on none of them.
// The order gives the columns of the comparison and the rows of the fans.
constexpr FaceSet kSets[] = {FaceSet::kAntique, FaceSet::kClassic, FaceSet::kLargePrint, FaceSet::kLargeIndex,
                             FaceSet::kEasyRead};

// One row for each serial and one column for each set. A 256-pixel card takes 270 with its gap, so
// the fifth starts at 24 + 4 * 270 = 1104 and ends at 1360, inside the right margin at 1424. A
// sixth set would wrap unless the width grew.
bool face_comparison(const std::map<std::string, Sheet>& sheets, const std::string& path,
                     const std::vector<int>& serials) {
  return write_flow_sheet(path, 5 * 280 + 48, [&](Flow& flow, cairo_t*) {
    for (int serial : serials) {
      for (FaceSet set : kSets) {
        const std::string name = face_frame_name(set, serial);
        if (const Image* img = find_frame(sheets, name)) flow.add(*img, name);
      }
      flow.newline();
    }
  });
}

// Each face set fanned at the thinnest steps any game's layout leaves showing, at the sizes the cards have
// there (a 123-point card at 640 x 480 and a 246-point one at 1280 x 800): down a column, sideways in a row,
// and sideways towards the left as a mirrored row fans, where the turned index in the other corner shows.
bool fanned_columns(const std::map<std::string, Sheet>& sheets, const std::string& path) {
  constexpr double kScales[] = {246.0 / kCardHeight, 123.0 / kCardHeight};
  const int serials[] = {13, 51, 24, 10, 35, 48, 1};
  constexpr int kFanned = static_cast<int>(std::size(serials));
  constexpr int kSetRowHeight = 430;
  Image img(1760, 40 + kSetRowHeight * static_cast<int>(std::size(kSets)));
  Canvas cr(img);
  table_background(cr, img.width(), img.height());
  label(cr, "every face set fanned at the thinnest steps of any layout: down, sideways, sideways mirrored",
        20, 26);
  for (size_t s = 0; s < std::size(kSets); ++s) {
    const double top = 40 + static_cast<double>(s) * kSetRowHeight;
    label(cr, face_set_label(kSets[s]), 20, top + 16, rgb(0xfff2b0), 14);
    double x = 20;
    for (double scale : kScales) {
      const double w = kCardWidth * scale, h = kCardHeight * scale;
      // At the larger scale a card is 164 x 246 pixels, which makes the steps about 32 down and
      // 24.6 sideways.
      const double down = kThinnestDownStrip * h, side = kThinnestSideStrip * w;
      auto card = [&](int i) { return find_frame(sheets, face_frame_name(kSets[s], serials[i])); };
      // Cards are painted in order, so each covers the one before it and leaves only the strip
      // showing.
      for (int i = 0; i < kFanned; ++i)
        if (const Image* c = card(i)) paint_image(cr, *c, x, top + 26 + i * down, scale);
      x += w + 24;
      for (int i = 0; i < kFanned; ++i)
        if (const Image* c = card(i)) paint_image(cr, *c, x + i * side, top + 26, scale);
      // A row is one whole card plus a step for each further card: 164 + 6 * 24.6 = 311.6 pixels
      // at the larger scale, then the gap.
      x += w + (kFanned - 1) * side + 24;
      // A mirrored row: each card lies to the left of the one under it.
      for (int i = 0; i < kFanned; ++i)
        if (const Image* c = card(i)) paint_image(cr, *c, x + (kFanned - 1 - i) * side, top + 26, scale);
      x += w + (kFanned - 1) * side + 36;
    }
  }
  return write_png(img, path, true);
}

bool all_faces(const std::map<std::string, Sheet>& sheets, const std::string& dir) {
  for (FaceSet set : kSets) {
    std::string stem = face_frame_name(set, 1);
    // Cutting the five characters of "1.png" leaves the set's prefix, "ii" from "ii1.png". The set
    // without a prefix would leave nothing, so it gets a word of its own.
    stem = stem == "1.png" ? "antique" : stem.substr(0, stem.size() - 5);
    const bool ok =
        write_flow_sheet(dir + "/faces_" + stem + ".png", 13 * 142 + 48, [&](Flow& flow, cairo_t*) {
          flow.heading(face_set_label(set));
          for (int serial = 1; serial <= 52; ++serial) {
            // At half size a card and its gap take 128 + 14 = 142 pixels, the figure in the
            // sheet's width, so 13 fit in a row.
            if (const Image* img = find_frame(sheets, face_frame_name(set, serial))) flow.add(*img, "", 0.5);
            if (serial % 13 == 0) flow.newline();
          }
        });
    if (!ok) return false;
  }
  return true;
}

// Each group gets a heading and then the frames its test accepts, in sheet order. A frame accepted
// by two groups is drawn under both, and a group that matches nothing still shows its heading.
bool sheet_frames(const std::map<std::string, Sheet>& sheets, const std::string& path, int width,
                  const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>>& groups,
                  double scale) {
  return write_flow_sheet(path, width, [&](Flow& flow, cairo_t*) {
    for (const auto& [title, wanted] : groups) {
      flow.heading(title);
      for (const auto& [name, sheet] : sheets) {
        for (const Frame& f : sheet.frames) {
          if (wanted(f.name)) flow.add(f.image, f.name, scale);
        }
      }
    }
  });
}

bool starts(const std::string& s, const char* prefix) {
  // Searching backwards from position 0 can match only at the very start, so the rest of the
  // string is not scanned.
  return s.rfind(prefix, 0) == 0;
}

// The menu bar at its smallest and largest heights, as the table lays it out.
bool menu_bar(const std::map<std::string, Sheet>& sheets, const std::string& path) {
  const char* buttons[] = {"ip_menu.png",
                           "ip_redeal.png",
                           "ip_redeal_red.png",
                           "ip_winnable_redeal_green.png",
                           "ip_winnable_redeal_red.png",
                           "ip_shuffle.png",
                           "ip_restart.png",
                           "ip_restart_challenge.png",
                           "ip_score.png",
                           "ip_challenge_0.png",
                           "ip_challenge_1.png",
                           "ip_challenge_2.png",
                           "ip_challenge_3.png",
                           "ip_scale.png",
                           "ip_automove.png",
                           "ip_automove_gray.png",
                           "ip_undo.png",
                           "ip_undo_green.png",
                           "ip_hint_green.png",
                           "ip_hint_yellow.png",
                           "ip_hint_red.png"};
  const int heights[] = {40, 64, 88};
  Image img(1900, 40 + 3 * 130 + 60);
  Canvas cr(img);
  table_background(cr, img.width(), img.height());
  double y = 30;
  for (int c : heights) {
    label(cr,
          "bar height " + std::to_string(c) + " px (buttons " + std::to_string(2 * (c - 2)) + " x " +
              std::to_string(c - 2) + ")",
          20, y);
    y += 10;
    if (const Image* bar = find_frame(sheets, "ip_back.png")) {
      cairo_save(cr);
      cairo_translate(cr, 0, y);
      // Width and height scale separately, stretching the bar's picture across the whole image at
      // the wanted height.
      cairo_scale(cr, static_cast<double>(img.width()) / bar->width(),
                  static_cast<double>(c) / bar->height());
      cairo_set_source_surface(cr, bar->surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    double x = 10;
    // Buttons are two pixels lower than the bar and drawn one pixel down, leaving a pixel free
    // above and below. They are forced to twice as wide as high, whatever the icon's own shape.
    const double b = c - 2;
    for (const char* name : buttons) {
      const Image* icon = find_frame(sheets, name);
      if (icon == nullptr) continue;
      cairo_save(cr);
      cairo_translate(cr, x, y + 1);
      cairo_scale(cr, 2 * b / icon->width(), b / icon->height());
      cairo_set_source_surface(cr, icon->surface(), 0, 0);
      // The filter belongs to the current source pattern, so it has to be set after the surface
      // becomes the source.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
      x += 2 * b + 6;
      // Stops when another button would not fit. With all icons present, the 40-pixel bar shows
      // all 21, but the 88-pixel one steps by 178 and stops after ten, so the order of the list
      // decides what the taller bars show.
      if (x > img.width() - 2 * b) break;
    }
    y += c + 70;
  }
  return write_png(img, path, true);
}

}  // namespace

bool write_contact_sheets(const std::map<std::string, Sheet>& sheets, const Image& font_page,
                          const std::string& dir) {
  // Each step runs only if the ones before it succeeded, so a failure leaves the later sheets
  // unwritten.
  bool ok = face_comparison(sheets, dir + "/faces_compare_1.png", {40, 18, 36, 11}) &&
            face_comparison(sheets, dir + "/faces_compare_2.png", {25, 52, 7, 29}) &&
            fanned_columns(sheets, dir + "/faces_fanned.png") && all_faces(sheets, dir);
  ok = ok && sheet_frames(sheets, dir + "/backs.png", 1500,
                          {{"backs and card chrome at full size",
                            [](const std::string& n) {
                              return n == "card5a.png" || n == "newcardback.png" || n == "card6a.png" ||
                                     n == "ip_deck_mask.png" || n == "card_highlight.png";
                            }}},
                          1.0);
  ok = ok && sheet_frames(sheets, dir + "/felts.png", 1700,
                          {{"empty places", [](const std::string& n) { return starts(n, "felt_"); }}}, 0.5);
  ok = ok && sheet_frames(sheets, dir + "/badges.png", 1700,
                          {{"count badges",
                            [](const std::string& n) {
                              // The length test comes first, so reading the second character is in
                              // range. It admits names like "b07.png"; "b99p.png" is one longer
                              // and is matched by name.
                              return n.size() == 7 && n[0] == 'b' && n[1] >= '0' && n[1] <= '9'
                                         ? true
                                         : n == "b99p.png";
                            }}},
                          1.0);
  ok = ok && menu_bar(sheets, dir + "/menu_bar.png");
  // The deck mask shares the prefix but is already on the backs sheet.
  ok =
      ok && sheet_frames(sheets, dir + "/icons.png", 1700,
                         {{"menu bar frames",
                           [](const std::string& n) { return starts(n, "ip_") && n != "ip_deck_mask.png"; }}},
                         1.0);
  ok = ok && sheet_frames(sheets, dir + "/dialogs.png", 1900,
                          {{"dialog art",
                            [](const std::string& n) {
                              return starts(n, "banner_") || starts(n, "game_hi") ||
                                     starts(n, "ip_selectphone");
                            }},
                           {"layout elements",
                            [](const std::string& n) {
                              return starts(n, "btn_") || starts(n, "checkbox_") || starts(n, "slider_") ||
                                     starts(n, "panel_") || starts(n, "row_") || starts(n, "title_");
                            }}},
                          0.75);
  ok = ok && sheet_frames(sheets, dir + "/wallpapers.png", 1900,
                          {{"still wallpapers",
                            [](const std::string& n) {
                              // The length test keeps the subtraction from wrapping below zero on
                              // short names. Names with the preview prefix are left for the
                              // previews sheet.
                              return n.size() > 4 && n.compare(n.size() - 4, 4, ".jpg") == 0 &&
                                     !starts(n, "wp_");
                            }}},
                          0.3);
  ok = ok && sheet_frames(sheets, dir + "/animated.png", 1900,
                          {{"water frames", [](const std::string& n) { return starts(n, "water"); }},
                           {"firefly frames", [](const std::string& n) { return starts(n, "fly"); }}},
                          0.35);
  // "game_hi.png" is left out here because the dialog sheet already takes it.
  ok = ok && sheet_frames(sheets, dir + "/previews.png", 1900,
                          {{"wallpaper previews", [](const std::string& n) { return starts(n, "wp_"); }},
                           {"game pictures (placeholders)",
                            [](const std::string& n) { return starts(n, "game_") && n != "game_hi.png"; }}},
                          0.5);
  // An empty font page is not a failure; its sheet is simply not written. The extra 40 pixels give
  // a 20-pixel border on each side.
  if (ok && !font_page.empty()) {
    Image img(font_page.width() + 40, font_page.height() + 40);
    Canvas cr(img);
    table_background(cr, img.width(), img.height());
    paint_image(cr, font_page, 20, 20);
    ok = write_png(img, dir + "/font_page.png", true);
  }
  if (!ok) std::fprintf(stderr, "artgen: writing the contact sheets failed\n");
  return ok;
}

}  // namespace artgen
