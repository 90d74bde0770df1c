// Access to the generated resource tree for the tests: files by name as the game finds them, the sheets,
// and decoded PNG pixels.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plist_reader.hpp"

namespace arttest {

// The build's resource folder and the four folders the game searches.
std::string resource_dir();
const std::vector<std::string>& search_folders();

// Full path of a file found by name alone in the search folders, or "" when absent. A name with an extension
// other than .png that is absent resolves to the .png of the same stem, as the engine does.
std::string find_file(const std::string& name);

std::optional<std::string> read_file(const std::string& path);

// Every sheet in atlases/, parsed once, by file stem ("ipcardshd"). Parse failures are listed in `errors`.
struct Sheets {
  std::map<std::string, SheetFile> by_stem;
  std::vector<std::string> errors;
  // The stem of the sheet holding `frame`, or "" when none does.
  std::string sheet_of(const std::string& frame) const;
};
const Sheets& all_sheets();

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha
  uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};
std::optional<Pixels> decode_png(const std::string& path);

// Pixels of one frame, cut out of its decoded texture (each texture is decoded once).
class FramePixels {
 public:
  explicit FramePixels(const std::string& frame);
  bool ok() const { return tex_ != nullptr && tex_->width > 0; }
  const Rect& rect() const { return rect_; }
  // Straight RGBA at frame coordinates.
  const uint8_t* at(int x, int y) const {
    return &tex_->rgba[(static_cast<size_t>(rect_.y + y) * tex_->width + rect_.x + x) * 4];
  }

 private:
  std::string stem_;
  Rect rect_;
  const Pixels* tex_ = nullptr;
};

}  // namespace arttest
