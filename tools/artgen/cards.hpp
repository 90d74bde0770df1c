// Card faces, backs and the card-shaped chrome around them.
#pragma once

#include <string>
#include <vector>

#include "card_geometry.hpp"
#include "draw.hpp"
#include "sheet.hpp"

namespace artgen {

// The face sets, named for the frame prefix the game asks for.
enum class FaceSet {
  kAntique,     // "%d.png": warm ivory, serif
  kClassic,     // "c%d.png"
  kLargePrint,  // "i%d.png": very large rank and suit across the top
  kLargeIndex,  // "ii%d.png": very large stacked corner indices with the classic pips
  kEasyRead,    // "e%d.png": four colours, huge indices
};

// "i7.png" style frame name for a serial number 1..52.
std::string face_frame_name(FaceSet set, int serial);
const char* face_set_label(FaceSet set);

// The 52 fronts of one face set, in serial order.
std::vector<Frame> make_face_set(FaceSet set);

// Adds the rounded card body path.
void card_body_path(cairo_t* cr);
// A fresh card image with the soft shadow and a body filled with `paper` (a flat colour).
Image card_blank(Color paper, Color edge);

// Backs and chrome: "card5a.png", "newcardback.png", "card6a.png", "ip_deck_mask.png",
// "card_highlight.png".
std::vector<Frame> make_card_chrome();

// Empty places: "felt_a.png", "felt_2.png" ... and the redeal marks "felt_0.png" ... "felt_9.png",
// "felt_02.png", "felt_03.png".
std::vector<Frame> make_felts();

// Count badges "b00.png" ... "b99.png", "b99p.png".
std::vector<Frame> make_badges();

}  // namespace artgen
