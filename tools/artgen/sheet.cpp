/*
 * Turns a sheet's frames into PNG textures plus one property list that says where each picture
 * lies. For each page, write_sheet gathers the frames, has pack_frames place them, optionally
 * enlarges the extent, copies the pixels with their borders and writes the PNG. Placements from
 * the pages collect in one list, and plist_text formats it only after every texture has been
 * written. Frame order ties the steps together: the placement at index i belongs to the frame at
 * index i.
 */
#include "sheet.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "png_writer.hpp"

namespace artgen {

namespace {

// Fills shelves from left to right, each as tall as its tallest cell. With max_width 100, pictures
// of 40x20, 50x30 and 30x10 take cells of 44x24, 54x34 and 34x14. The first two end at x = 98, the
// third would reach 132 and opens a shelf at y = 34, so the texture is 98x48.
std::vector<PlacedFrame> pack_frames(const std::vector<const Frame*>& frames, int max_width,
                                     int* texture_width, int* texture_height) {
  std::vector<PlacedFrame> placed;
  int x = 0;
  int y = 0;
  int shelf = 0;
  int width = 0;
  for (const Frame* frame : frames) {
    const Frame& f = *frame;
    const int cell_w = f.image.width() + 2 * kFramePadding;
    const int cell_h = f.image.height() + 2 * kFramePadding;
    // The x > 0 test keeps a cell wider than max_width from leaving an empty shelf; it stands
    // alone and the texture becomes wider than the limit.
    if (x > 0 && x + cell_w > max_width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    // The stored position is the picture's own corner, inside the padding.
    placed.push_back({f.name, x + kFramePadding, y + kFramePadding, f.image.width(), f.image.height(), {}});
    placed.back().changed_from = f.changed_from;
    placed.back().changed_rects = f.changed_rects;
    x += cell_w;
    shelf = std::max(shelf, cell_h);
    width = std::max(width, x);
  }
  *texture_width = width;
  *texture_height = y + shelf;
  return placed;
}

}  // namespace

// Treats all frames as one page: Frame::page is ignored and texture stays empty.
std::vector<PlacedFrame> pack(const std::vector<Frame>& frames, int max_width, int* texture_width,
                              int* texture_height) {
  std::vector<const Frame*> all;
  for (const Frame& f : frames) all.push_back(&f);
  return pack_frames(all, max_width, texture_width, texture_height);
}

bool edge_maps_back(int edge, int size) {
  const float coordinate = static_cast<float>(edge) / static_cast<float>(size);
  // The float quotient can be rounded down, so the product may fall just below the edge and
  // truncate to edge - 1. The size must be above zero.
  return static_cast<int>(coordinate * static_cast<float>(size)) == edge;
}

int extent_for_exact_edges(const std::vector<int>& edges, int size) {
  // Ends at the next power of two at the latest, where the division is exact for edges of texture
  // size: from 300 it never passes 512.
  for (;; ++size) {
    if (std::all_of(edges.begin(), edges.end(), [size](int e) { return edge_maps_back(e, size); }))
      return size;
  }
}

namespace {

// Copies the frame into the texture and repeats its outermost pixels into the padding, so that bilinear
// sampling at the frame's edge never picks up a neighbour or a transparent seam.
void blit_extruded(const Image& src, Image& dst, int x0, int y0) {
  // The frame must be at least 1x1, or the clamp bounds below would cross.
  const int w = src.width();
  const int h = src.height();
  for (int y = -kFramePadding; y < h + kFramePadding; ++y) {
    const uint32_t* s = src.row(std::clamp(y, 0, h - 1));
    uint32_t* d = dst.row(y0 + y);
    for (int x = -kFramePadding; x < w + kFramePadding; ++x) d[x0 + x] = s[std::clamp(x, 0, w - 1)];
  }
}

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
        << "      <key>sourceSize</key><string>{" << f.width << "," << f.height << "}</string>\n";
    if (!f.texture.empty()) out << "      <key>textureFileName</key><string>" << f.texture << "</string>\n";
    if (!f.changed_from.empty()) {
      out << "      <key>changedFrom</key><string>" << f.changed_from << "</string>\n"
          << "      <key>changedRects</key><string>";
      for (size_t i = 0; i < f.changed_rects.size(); ++i) {
        const auto& r = f.changed_rects[i];
        out << (i ? "," : "") << "{{" << r[0] << "," << r[1] << "},{" << r[2] << "," << r[3] << "}}";
      }
      out << "</string>\n";
    }
    out << "    </dict>\n";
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
  int pages = 1;
  // Page numbers may have gaps: with frames on 0 and 3 only, the loop runs four times and skips 1
  // and 2.
  for (const Frame& f : sheet.frames) pages = std::max(pages, f.page + 1);
  std::vector<PlacedFrame> placed;
  int tw = 0;
  int th = 0;
  for (int page = 0; page < pages; ++page) {
    std::vector<const Frame*> frames;
    for (const Frame& f : sheet.frames)
      if (f.page == page) frames.push_back(&f);
    if (frames.empty()) continue;
    const auto layout = sheet.pages.find(page);
    int w = 0;
    int h = 0;
    std::vector<PlacedFrame> here =
        pack_frames(frames, layout == sheet.pages.end() ? sheet.max_width : layout->second.max_width, &w, &h);
    // Growing the extent after packing moves no frame, so the collected edges stay valid.
    if (layout != sheet.pages.end() && layout->second.exact_edges) {
      std::vector<int> xs;
      std::vector<int> ys;
      for (const PlacedFrame& p : here) {
        xs.insert(xs.end(), {p.x, p.x + p.width});
        ys.insert(ys.end(), {p.y, p.y + p.height});
      }
      w = extent_for_exact_edges(xs, w);
      h = extent_for_exact_edges(ys, h);
    }
    Image texture(w, h);
    for (size_t i = 0; i < here.size(); ++i) blit_extruded(frames[i]->image, texture, here[i].x, here[i].y);
    texture.markDirty();
    const std::string file = sheet.name + (page == 0 ? std::string() : "-" + std::to_string(page)) + ".png";
    if (!write_png(texture, dir + "/" + file, sheet.opaque)) return false;
    // The list's metadata describes page 0 alone.
    if (page == 0) {
      tw = w;
      th = h;
    } else {
      for (PlacedFrame& p : here) p.texture = file;
    }
    placed.insert(placed.end(), here.begin(), here.end());
  }
  std::ofstream plist(dir + "/" + sheet.name + ".plist", std::ios::binary);
  plist << plist_text(placed, sheet.name + ".png", tw, th);
  // A stream that failed to open stays failed through the insertion, so this also catches a
  // missing directory.
  if (!plist) {
    std::fprintf(stderr, "artgen: cannot write %s/%s.plist\n", dir.c_str(), sheet.name.c_str());
    return false;
  }
  return true;
}

}  // namespace artgen
