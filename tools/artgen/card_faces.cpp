// The card fronts of every face set. One drawing routine, steered by a small style table per set.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "cards.hpp"
#include "court.hpp"
#include "suits.hpp"

namespace artgen {

namespace {

enum class Layout {
  kCorners,      // classic corner indices, pips in the traditional arrangement
  kTopBand,      // large rank and suit across the top, one large pip (or the court panel) below
  kTopBandPips,  // large rank and suit across the top, the traditional arrangement below
};

struct Style {
  Layout layout;
  Color paper;
  Color paper_rim;  // colour towards the edges (a soft vignette)
  Color edge;
  std::array<Color, 4> suit_colors;
  Face index_face;
  double rank_size;  // font size of the rank
  double suit_size;  // height of the index pip
  bool ornament;     // a thin double frame line inside the card
  CourtLook court;
  bool tinted_band;  // the top band is tinted in the suit colour
};

constexpr Color kRed = rgb(0xd0232a);
constexpr Color kBlack = rgb(0x141414);

Style style_for(FaceSet set) {
  switch (set) {
    case FaceSet::kAntique:
      return {Layout::kCorners,
              rgb(0xfbf4e0),
              rgb(0xeedfba),
              rgb(0x8a7650),
              {rgb(0x2a221c), rgb(0x9b2a22), rgb(0x9b2a22), rgb(0x2a221c)},
              Face::kSerifBold,
              58,
              30,
              true,
              {rgb(0xc99a3e), rgb(0x3a2c20), Face::kSerifBold, rgb(0xf3e6c4)},
              false};
    case FaceSet::kClassic:
      return {Layout::kCorners,
              rgb(0xffffff),
              rgb(0xf1f1ee),
              rgb(0x9a9a9a),
              {kBlack, kRed, kRed, kBlack},
              Face::kSansBold,
              54,
              30,
              false,
              {rgb(0xe3ad2f), rgb(0x1f1f1f), Face::kSansBold, rgb(0xfbf6ea)},
              false};
    case FaceSet::kLargePrint:
      return {Layout::kTopBand,
              rgb(0xffffff),
              rgb(0xf3f3f0),
              rgb(0x9a9a9a),
              {kBlack, kRed, kRed, kBlack},
              Face::kSansBold,
              140,
              92,
              false,
              {rgb(0xe3ad2f), rgb(0x1f1f1f), Face::kSansBold, rgb(0xfbf6ea)},
              false};
    case FaceSet::kLargeIndex:
      return {Layout::kTopBandPips,
              rgb(0xfffdf7),
              rgb(0xf2efe4),
              rgb(0x9a9a9a),
              {kBlack, kRed, kRed, kBlack},
              Face::kSansBold,
              128,
              84,
              false,
              {rgb(0xe3ad2f), rgb(0x1f1f1f), Face::kSansBold, rgb(0xfbf6ea)},
              false};
    case FaceSet::kEasyRead:
      return {Layout::kTopBand,
              rgb(0xffffff),
              rgb(0xf3f3f0),
              rgb(0x9a9a9a),
              {rgb(0x178a35), rgb(0x1659c7), rgb(0xd3202a), rgb(0x111111)},
              Face::kSansBold,
              150,
              96,
              false,
              {rgb(0xe3ad2f), rgb(0x1f1f1f), Face::kSansBold, rgb(0xfbf6ea)},
              true};
  }
  return style_for(FaceSet::kClassic);
}

const char* rank_text(int rank) {
  static const std::array<const char*, 14> kRanks = {"",  "A", "2", "3",  "4", "5", "6",
                                                     "7", "8", "9", "10", "J", "Q", "K"};
  return kRanks[static_cast<size_t>(rank)];
}

// Pip centres of the traditional arrangements, as (column -1/0/1, row 0..1 from top to bottom).
struct PipPlace {
  double column, row;
};

std::vector<PipPlace> pip_places(int rank) {
  const std::vector<PipPlace> sides6 = {{-1, 0}, {1, 0}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
  switch (rank) {
    case 2:
      return {{0, 0}, {0, 1}};
    case 3:
      return {{0, 0}, {0, 0.5}, {0, 1}};
    case 4:
      return {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
    case 5:
      return {{-1, 0}, {1, 0}, {0, 0.5}, {-1, 1}, {1, 1}};
    case 6:
      return sides6;
    case 7: {
      auto p = sides6;
      p.push_back({0, 0.25});
      return p;
    }
    case 8: {
      auto p = sides6;
      p.push_back({0, 0.25});
      p.push_back({0, 0.75});
      return p;
    }
    case 9:
    case 10: {
      std::vector<PipPlace> p;
      for (double row : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
        p.push_back({-1, row});
        p.push_back({1, row});
      }
      if (rank == 9) {
        p.push_back({0, 0.5});
      } else {
        p.push_back({0, 1.0 / 6});
        p.push_back({0, 5.0 / 6});
      }
      return p;
    }
    default:
      return {};
  }
}

struct PipArea {
  double cx, top, bottom, column_step, pip_height;
};

void draw_pips(cairo_t* cr, int suit, int rank, const PipArea& area, Color color) {
  for (const PipPlace& p : pip_places(rank)) {
    const double x = area.cx + p.column * area.column_step;
    const double y = area.top + p.row * (area.bottom - area.top);
    draw_suit(cr, suit, x, y, area.pip_height, color, p.row > 0.5);
  }
}

void paper_fill(cairo_t* cr, const Style& s) {
  card_body_path(cr);
  fill_radial(cr, kCardWidth / 2.0, kCardHeight / 2.0, 60, 250, Color{s.paper.r, s.paper.g, s.paper.b},
              Color{s.paper_rim.r, s.paper_rim.g, s.paper_rim.b});
}

// The strips along the top and bottom edges that the corner indices own: nothing else is drawn there, so a
// buried card in a fan shows its index alone.
constexpr double kIndexStrip = kThinnestDownStrip * kCardHeight;
constexpr double kClearOfIndex = kIndexStrip + 4;

void ornament_frame(cairo_t* cr, Color ink) {
  set_color(cr, with_alpha(ink, 0.45));
  cairo_set_line_width(cr, 1.6);
  rounded_rect(cr, 11, kClearOfIndex, kCardWidth - 22, kCardHeight - 2 * kClearOfIndex, 11);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.9);
  rounded_rect(cr, 15, kClearOfIndex + 4, kCardWidth - 30, kCardHeight - 2 * kClearOfIndex - 8, 8);
  cairo_stroke(cr);
}

// Draws `text` so that its ink fills the height of `box`, squeezed sideways when it would be wider.
void draw_text_in_box(cairo_t* cr, Face face, const char* text, const Box& box, Color color) {
  constexpr double kMeasureSize = 100;
  const TextBox ink = measure_text(cr, face, kMeasureSize, text);
  if (ink.width <= 0 || ink.height <= 0) return;
  const double sy = box.h / ink.height;
  const double sx = std::min(sy, box.w / ink.width);
  cairo_save(cr);
  cairo_translate(cr, box.x + box.w / 2, box.y + box.h / 2);
  cairo_scale(cr, sx, sy);
  cairo_move_to(cr, -ink.width / 2 - ink.x, -ink.height / 2 - ink.y);
  cairo_set_font_face(cr, font(face));
  cairo_set_font_size(cr, kMeasureSize);
  cairo_text_path(cr, text);
  set_color(cr, color);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The compact corner index, rank above suit, top left and (turned) bottom right: small enough to stay whole
// in the thinnest strip a fan leaves showing.
void corner_indices(cairo_t* cr, const Style& s, int suit, int rank) {
  const Color c = s.suit_colors[static_cast<size_t>(suit)];
  const CornerIndex& index = kCornerIndex;
  for (int turn = 0; turn < 2; ++turn) {
    cairo_save(cr);
    if (turn == 1) {
      cairo_translate(cr, kTurnX, kTurnY);
      cairo_rotate(cr, M_PI);
    }
    draw_text_in_box(cr, s.index_face, rank_text(rank), index.rank, c);
    draw_suit(cr, suit, index.suit.x + index.suit.w / 2, index.suit.y + index.suit.h / 2, index.suit.h, c);
    cairo_restore(cr);
  }
}

constexpr double kBandTop = kClearOfIndex + 6;
constexpr double kBandHeight = 112;

// Large rank at the left and a large pip at the right, across the card under the corner index: the large
// figures of the sets for players who want them big.
void top_band(cairo_t* cr, const Style& s, int suit, int rank) {
  const Color c = s.suit_colors[static_cast<size_t>(suit)];
  if (s.tinted_band) {
    rounded_rect(cr, kBodyX + 6, kBandTop - 4, kBodyWidth - 12, kBandHeight + 8, 13);
    set_color(cr, with_alpha(c, 0.09));
    cairo_fill(cr);
  }
  const double mid = kBandTop + kBandHeight / 2 + 2;
  // The rank's ink stays inside the band, clear of the corner index above it.
  const double rankHeight = std::min(s.rank_size * 0.74, kBandHeight - 12);
  draw_text_in_box(cr, s.index_face, rank_text(rank), {16, mid - rankHeight / 2, 114, rankHeight}, c);
  draw_suit(cr, suit, 196, mid, s.suit_size, c);
}

// The lower part of a top-band card, below the band.
void lower_area(cairo_t* cr, const Style& s, int suit, int rank) {
  const Color c = s.suit_colors[static_cast<size_t>(suit)];
  const double top = kBandTop + kBandHeight + 18;
  const double bottom = kCardHeight - kClearOfIndex;
  if (rank > 10) {
    draw_court_panel(cr, s.court, suit, rank, c, 24, top, kCardWidth - 48, bottom - top, false);
    return;
  }
  if (s.layout == Layout::kTopBandPips && rank > 1) {
    draw_pips(cr, suit, rank, {128, top + 18, bottom - 18, 52, 34}, c);
    return;
  }
  const double size = std::min(rank == 1 ? 180.0 : 156.0, bottom - top);
  draw_suit(cr, suit, 128, (top + bottom) / 2, size, c);
}

void ace_centre(cairo_t* cr, const Style& s, int suit, Color c) {
  if (suit == kSpades) {
    // A ring of our own around the ace of spades, the one ace that is traditionally decorated.
    set_color(cr, with_alpha(c, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 128, 192, 74, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, 128, 192, 81, 0, 2 * M_PI);
    cairo_stroke(cr);
    draw_suit(cr, suit, 128, 192, 104, c);
    return;
  }
  draw_suit(cr, suit, 128, 192, s.ornament ? 96 : 110, c);
}

Image draw_face(const Style& s, int serial) {
  const int suit = (serial - 1) / 13;
  const int rank = (serial - 1) % 13 + 1;
  const Color c = s.suit_colors[static_cast<size_t>(suit)];
  Image img = card_blank(s.paper, s.edge);
  Canvas cr(img);
  paper_fill(cr, s);
  set_color(cr, s.edge);
  cairo_set_line_width(cr, 1.5);
  cairo_save(cr);
  cairo_translate(cr, 0.75, 0.75);
  cairo_scale(cr, (kCardWidth - 1.5) / kCardWidth, (kCardHeight - 1.5) / kCardHeight);
  card_body_path(cr);
  cairo_restore(cr);
  cairo_stroke(cr);
  if (s.ornament) ornament_frame(cr, s.suit_colors[0]);

  corner_indices(cr, s, suit, rank);
  if (s.layout == Layout::kCorners) {
    const double top = kClearOfIndex + 10;
    if (rank == 1) {
      ace_centre(cr, s, suit, c);
    } else if (rank > 10) {
      draw_court_panel(cr, s.court, suit, rank, c, 56, top, kCardWidth - 112, kCardHeight - 2 * top, true);
    } else {
      draw_pips(cr, suit, rank, {128, top + 24, kCardHeight - top - 24, 46, 46}, c);
    }
  } else {
    top_band(cr, s, suit, rank);
    lower_area(cr, s, suit, rank);
  }
  return img;
}

}  // namespace

const char* face_set_label(FaceSet set) {
  switch (set) {
    case FaceSet::kAntique:
      return "antique (%d.png)";
    case FaceSet::kClassic:
      return "classic (c%d.png)";
    case FaceSet::kLargePrint:
      return "large print (i%d.png)";
    case FaceSet::kLargeIndex:
      return "large index (ii%d.png)";
    case FaceSet::kEasyRead:
      return "easy read (e%d.png)";
  }
  return "";
}

std::string face_frame_name(FaceSet set, int serial) {
  static constexpr std::array<const char*, 5> kPrefixes = {"", "c", "i", "ii", "e"};
  return std::string(kPrefixes[static_cast<size_t>(set)]) + std::to_string(serial) + ".png";
}

std::vector<Frame> make_face_set(FaceSet set) {
  const Style style = style_for(set);
  std::vector<Frame> frames;
  for (int serial = 1; serial <= 52; ++serial)
    frames.push_back({face_frame_name(set, serial), draw_face(style, serial)});
  return frames;
}

}  // namespace artgen
