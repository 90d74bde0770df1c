/*
 * Turns a list of frames into one texture and a plist that tells where each frame lies in it. The
 * layout is computed first from the frame sizes alone, which also fixes the texture size; then the
 * pixels are copied, and the PNG and the plist are written from that same layout. Frames keep
 * their input order throughout, which is what ties a placement to its picture.
 */
#include "sheet.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "png_writer.hpp"

namespace artgen {

// Fills a shelf from left to right and opens the next one below the tallest cell so far. With
// max_width 30, frames of 10x20, 10x30 and 10x10 have cells 14 wide: the first two land at (2,2)
// and (16,2), the third would reach 42 and goes to (2,36), and the texture is 28x48. An empty list
// gives 0x0.
std::vector<PlacedFrame> pack(const std::vector<Frame>& frames, int max_width, int* texture_width,
                              int* texture_height) {
  std::vector<PlacedFrame> placed;
  int x = 0;
  int y = 0;
  int shelf = 0;
  int width = 0;
  for (const Frame& f : frames) {
    const int cell_w = f.image.width() + 2 * kFramePadding;
    const int cell_h = f.image.height() + 2 * kFramePadding;
    // A cell that ends exactly at max_width still fits. A frame wider than the limit gets a shelf
    // to itself and makes the texture wider than max_width.
    if (x > 0 && x + cell_w > max_width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    // The stored position is the picture's own corner, inside the padding, not the corner of the
    // cell.
    placed.push_back({f.name, x + kFramePadding, y + kFramePadding, f.image.width(), f.image.height()});
    x += cell_w;
    shelf = std::max(shelf, cell_h);
    width = std::max(width, x);
  }
  *texture_width = width;
  *texture_height = y + shelf;
  return placed;
}

namespace {

// Copies the frame into the texture and repeats its outermost pixels into the padding, so that bilinear
// sampling at the frame's edge never picks up a neighbour or a transparent seam.
void blit_extruded(const Image& src, Image& dst, int x0, int y0) {
  const int w = src.width();
  const int h = src.height();
  for (int y = -kFramePadding; y < h + kFramePadding; ++y) {
    // Clamping makes the padding rows above reuse row 0 and those below reuse row h - 1; the
    // columns work the same way.
    const uint32_t* s = src.row(std::clamp(y, 0, h - 1));
    uint32_t* d = dst.row(y0 + y);
    for (int x = -kFramePadding; x < w + kFramePadding; ++x) d[x0 + x] = s[std::clamp(x, 0, w - 1)];
  }
}

// Frames are neither trimmed nor rotated, so the offset is zero and the source size equals the
// packed size. The padding is left out of the rectangles.
std::string plist_text(const std::vector<PlacedFrame>& placed, const std::string& texture, int tw, int th) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (const PlacedFrame& f : placed) {
    out << "    <key>" << f.name << "</key>\n    <dict>\n"
        << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.width << "," << f.height
        << "}}</string>\n"
        << "      <key>offset</key><string>{0,0}</string>\n"
        << "      <key>rotated</key><false/>\n"
        << "      <key>sourceColorRect</key><string>{{0,0},{" << f.width << "," << f.height << "}}</string>\n"
        << "      <key>sourceSize</key><string>{" << f.width << "," << f.height << "}</string>\n"
        << "    </dict>\n";
  }
  out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>textureFileName</key><string>" << texture << "</string>\n"
      << "    <key>size</key><string>{" << tw << "," << th << "}</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
  return out.str();
}

}  // namespace

bool write_sheet(const Sheet& sheet, const std::string& dir) {
  int tw = 0;
  int th = 0;
  const std::vector<PlacedFrame> placed = pack(sheet.frames, sheet.max_width, &tw, &th);
  Image texture(tw, th);
  // pack returns one entry per frame in the same order, so index i means the same frame in both
  // lists.
  for (size_t i = 0; i < placed.size(); ++i)
    blit_extruded(sheet.frames[i].image, texture, placed[i].x, placed[i].y);
  // The pixels were written directly through row(), not drawn, so the image is told of the change
  // before it is read.
  texture.markDirty();
  if (!write_png(texture, dir + "/" + sheet.name + ".png", sheet.opaque)) return false;
  std::ofstream plist(dir + "/" + sheet.name + ".plist", std::ios::binary);
  plist << plist_text(placed, sheet.name + ".png", tw, th);
  // A failed open and a failed write both leave the stream in an error state, so one test covers
  // them.
  if (!plist) {
    std::fprintf(stderr, "artgen: cannot write %s/%s.plist\n", dir.c_str(), sheet.name.c_str());
    return false;
  }
  return true;
}

}  // namespace artgen
