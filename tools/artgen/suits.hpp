// The four suit shapes. Suits follow the serial numbers: 0 clubs, 1 diamonds, 2 hearts, 3 spades, so suits 0
// and 3 (black) share one colour and 1 and 2 (red) the other, as the game's colour rule expects.
#pragma once

#include <cairo.h>

#include "draw.hpp"

namespace artgen {

enum Suit { kClubs = 0, kDiamonds = 1, kHearts = 2, kSpades = 3 };

// Fills the suit's shape centred on (cx, cy), `height` pixels tall, upside down when `flipped`.
void draw_suit(cairo_t* cr, int suit, double cx, double cy, double height, Color color, bool flipped = false);

// Width of the shape for a given height (the shapes are a little narrower than tall).
double suit_width(int suit, double height);

}  // namespace artgen
