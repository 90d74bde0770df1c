// Sprite sheets: frames packed into one texture, written as "<name>.png" with the frame list "<name>.plist".
// A sheet whose frames are seldom shown together can spread them over several texture pages: page 0 is
// "<name>.png", page k is "<name>-k.png", and each frame off page 0 names its texture in the frame list,
// so that showing one frame decodes only its page.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "image.hpp"

namespace artgen {

struct Frame {
  std::string name;  // the frame name the game asks for, e.g. "i1.png"
  Image image;
  int page = 0;  // the texture page the frame is packed into
  // A frame of a loop may name the frame shown before it and the rectangles (x, y, w, h in frame
  // pixels, from the top-left) outside which the two pictures are the same; the game then redraws only
  // those parts when it swaps one for the other.
  std::string changed_from{};
  std::vector<std::array<int, 4>> changed_rects{};
};

// How one texture page is laid out where it differs from its sheet's default.
struct PageLayout {
  int max_width = 4096;
  // The texture grows (empty space right and below) until every frame edge, taken as a float texture
  // coordinate (edge / size) and scaled back by the size with truncation, lands on its own pixel again:
  // a renderer that turns coordinates back that way then copies the frame's pixels, never a row of its
  // padding.
  bool exact_edges = false;
};

struct Sheet {
  std::string name;  // file stem, e.g. "ipcardshd"
  std::vector<Frame> frames;
  int max_width = 4096;
  bool opaque = false;                // every frame fully opaque: write the texture without alpha
  std::map<int, PageLayout> pages{};  // by page number, for the pages not laid out by max_width alone
};

// Space around every frame in the texture; the frame's edge pixels are extruded into it.
constexpr int kFramePadding = 2;

struct PlacedFrame {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  std::string texture;  // the page's file name for frames off page 0, else empty
  std::string changed_from{};
  std::vector<std::array<int, 4>> changed_rects{};
};

// Shelf packing in the order given: deterministic and good for frames of similar sizes.
[[nodiscard]] std::vector<PlacedFrame> pack(const std::vector<Frame>& frames, int max_width,
                                            int* texture_width, int* texture_height);

// True when edge / size as a float texture coordinate, scaled back by size and truncated, is edge again.
[[nodiscard]] bool edge_maps_back(int edge, int size);

// The smallest texture extent from `size` up at which every one of the edges maps back.
[[nodiscard]] int extent_for_exact_edges(const std::vector<int>& edges, int size);

// Writes dir/<name>.png and dir/<name>.plist. False on an I/O failure (with a message).
[[nodiscard]] bool write_sheet(const Sheet& sheet, const std::string& dir);

}  // namespace artgen
