// The typefaces the art uses, loaded by file path from the Debian font packages.
#pragma once

#include <cairo.h>

namespace artgen {

enum class Face {
  kSansBold,   // DejaVu Sans Bold: indices, icons captions, the bitmap font
  kSans,       // DejaVu Sans
  kSerifBold,  // the antique indices (a Palatino-like serif from the URW fonts)
  kSerif,      // DejaVu Serif
};

// Loads every face; prints which file is missing (and the package that ships it) and returns false.
[[nodiscard]] bool load_fonts();

// The face, valid after load_fonts() succeeded, shared by all threads (cairo locks it internally).
[[nodiscard]] cairo_font_face_t* font(Face face);

}  // namespace artgen
