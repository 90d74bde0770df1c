// Our own court designs: a framed panel with an emblem (crown, tiara or shield) carrying the suit, and a
// monogram. No traditional court figures.
#pragma once

#include <cairo.h>

#include "draw.hpp"

namespace artgen {

struct CourtLook {
  Color gold;         // the emblem's metal
  Color ink;          // outlines
  Face letter_face;   // the monogram's typeface
  Color panel_paper;  // the panel's ground
};

// The emblem of a court rank (11 jack: shield, 12 queen: tiara, 13 king: crown), centred on (cx, cy) and
// `size` pixels across, with the suit pip set into it.
void draw_emblem(cairo_t* cr, const CourtLook& look, int suit, int rank, Color suit_color, double cx,
                 double cy, double size);

// The court panel filling (x, y, w, h). Double-ended panels repeat the design turned by half a turn.
void draw_court_panel(cairo_t* cr, const CourtLook& look, int suit, int rank, Color suit_color, double x,
                      double y, double w, double h, bool double_ended);

}  // namespace artgen
