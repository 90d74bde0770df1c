// The bitmap font "gamefont.fnt": DejaVu Sans Bold, white with rounded corners and a dark outline so that it
// reads on any wallpaper, in the text format of the engine's font loader.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "draw.hpp"
#include "generators.hpp"
#include "png_writer.hpp"

namespace artgen {

namespace {

constexpr double kFontSize = 72;
constexpr int kOutline = 5;
// The outline reaches kOutline pixels beyond the glyph's edge; the other two leave room for
// anti-aliasing and for the fraction lost when bearings are rounded down.
constexpr int kPad = kOutline + 2;
constexpr int kPageWidth = 1024;
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;

// `glyph` and `ext` are measured at the origin in fractional pixels; the integers are what the
// font file reports. Blank glyphs keep a zero width and height.
struct Glyph {
  int id;
  cairo_glyph_t glyph;
  cairo_text_extents_t ext;
  int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

}  // namespace

// Measures all glyphs first, since the page height is known only after packing, then draws and
// writes them. An empty `dir` skips the files, and `page_out` may be null; it is set only on
// success.
bool write_bitmap_font(const std::string& dir, Image* page_out) {
  cairo_matrix_t size;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&size, kFontSize, kFontSize);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting the metrics stay fractional, so all rounding happens below.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(font(Face::kSansBold), &size, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(scaled, &fe);
  const int base = static_cast<int>(std::lround(fe.ascent)) + kOutline;
  const int line_height = static_cast<int>(std::lround(fe.ascent + fe.descent)) + 2 * kOutline;

  std::vector<Glyph> glyphs;
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    const char text[2] = {static_cast<char>(c), 0};
    cairo_glyph_t* list = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text, 1, &list, &count, nullptr, nullptr, nullptr) !=
            CAIRO_STATUS_SUCCESS ||
        count != 1) {
      std::fprintf(stderr, "artgen: the font has no glyph for '%c'\n", c);
      cairo_scaled_font_destroy(scaled);
      return false;
    }
    Glyph g{c, list[0], {}};
    // Cairo allocated the list because it was passed in as null; the glyph has been copied out by
    // now.
    cairo_glyph_free(list);
    cairo_scaled_font_glyph_extents(scaled, &g.glyph, 1, &g.ext);
    // A space has no ink: it takes no room on the page but still needs its advance.
    const bool blank = g.ext.width <= 0 || g.ext.height <= 0;
    g.width = blank ? 0 : static_cast<int>(std::ceil(g.ext.width)) + 2 * kPad;
    g.height = blank ? 0 : static_cast<int>(std::ceil(g.ext.height)) + 2 * kPad;
    // The pen sits kOutline to the right of the rectangle's nominal origin, making room for the
    // left outline: a bearing of 3.4 gives 3 - 7 + 5 = 1.
    g.xoffset = static_cast<int>(std::floor(g.ext.x_bearing)) - kPad + kOutline;
    // Cairo's y bearing is negative above the baseline, so adding it to `base` gives the distance
    // down from the line's top.
    g.yoffset = base + static_cast<int>(std::floor(g.ext.y_bearing)) - kPad;
    g.xadvance = static_cast<int>(std::lround(g.ext.x_advance)) + kOutline;
    glyphs.push_back(g);
  }

  // Shelf packing with one pixel of space between glyphs.
  int x = 0;
  int y = 0;
  int shelf = 0;
  for (Glyph& g : glyphs) {
    if (g.width == 0) continue;
    // The gap counts too: a glyph 55 wide fits at x = 968 but wraps at 969.
    if (x + g.width + 1 > kPageWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    g.x = x;
    g.y = y;
    x += g.width + 1;
    shelf = std::max(shelf, g.height);
  }
  const int page_height = y + shelf;
  Image page(kPageWidth, page_height);
  {
    Canvas cr(page);
    // The same scaled font as in the measuring pass, so the drawn shapes match the stored extents.
    cairo_set_scaled_font(cr, scaled);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Glyph& g : glyphs) {
      if (g.width == 0) continue;
      cairo_glyph_t placed = g.glyph;
      // Whole-pixel origins keep the glyph rectangles and offsets exact.
      placed.x = g.x + kPad - std::floor(g.ext.x_bearing);
      placed.y = g.y + kPad - std::floor(g.ext.y_bearing);
      cairo_new_path(cr);
      cairo_glyph_path(cr, &placed, 1);
      // The outline first, wide and round; then the white face, slightly grown with round joins so that its
      // corners are soft.
      set_color(cr, rgb(0x1a1d24));
      // A stroke is centred on the path, so half of this width lies outside the glyph.
      cairo_set_line_width(cr, 2 * kOutline);
      cairo_stroke_preserve(cr);
      set_color(cr, rgb(0xffffff));
      cairo_set_line_width(cr, 2.2);
      // Adds 1.1 pixels to the face on each side, leaving about 3.9 of dark outline; the path is
      // preserved for the fill.
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
    }
  }
  cairo_scaled_font_destroy(scaled);

  std::ostringstream fnt;
  fnt << "info face=\"DejaVu Sans Bold\" size=" << static_cast<int>(kFontSize)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 "
         "outline="
      << kOutline << "\n"
      << "common lineHeight=" << line_height << " base=" << base << " scaleW=" << kPageWidth
      << " scaleH=" << page_height << " pages=1 packed=0\n"
      << "page id=0 file=\"gamefont.png\"\n"
      << "chars count=" << glyphs.size() << "\n";
  // Blank glyphs are listed too, matching the count above.
  for (const Glyph& g : glyphs) {
    fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
        << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
        << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
  }
  if (!dir.empty()) {
    if (!write_png(page, dir + "/gamefont.png")) return false;
    std::ofstream out(dir + "/gamefont.fnt", std::ios::binary);
    out << fnt.str();
    if (!out) {
      std::fprintf(stderr, "artgen: cannot write %s/gamefont.fnt\n", dir.c_str());
      return false;
    }
  }
  // Moved last, because writing the PNG still needs the page.
  if (page_out != nullptr) *page_out = std::move(page);
  return true;
}

}  // namespace artgen
