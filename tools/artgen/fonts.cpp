/*
 * Opens a fixed table of font files with FreeType and wraps each as a cairo font face kept in a
 * global array. load_fonts has to succeed before font is used, since font is a plain array lookup
 * without a check.
 */
#include "fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>

namespace artgen {

namespace {

struct FontFile {
  const char* path;
  const char* package;
};

// The order must match the Face enumerators, because font() uses the enum value as the index.
constexpr std::array<FontFile, 4> kFontFiles = {{
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/opentype/urw-base35/P052-Bold.otf", "fonts-urw-base35"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "fonts-dejavu-core"},
}};

FT_Library g_library = nullptr;
std::array<cairo_font_face_t*, kFontFiles.size()> g_faces{};

}  // namespace

bool load_fonts() {
  if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0) {
    std::fprintf(stderr, "artgen: FreeType does not start\n");
    return false;
  }
  for (size_t i = 0; i < kFontFiles.size(); ++i) {
    // Faces from an earlier call are kept, so calling again after a failure resumes with those not
    // yet loaded.
    if (g_faces[i] != nullptr) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, kFontFiles[i].path, 0, &face) != 0) {
      std::fprintf(stderr, "artgen: font file %s is missing; install the Debian package %s\n",
                   kFontFiles[i].path, kFontFiles[i].package);
      return false;
    }
    // The faces live as long as the program; cairo serialises its use of each face.
    g_faces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  return true;
}

cairo_font_face_t* font(Face face) {
  return g_faces[static_cast<size_t>(face)];
}

}  // namespace artgen
