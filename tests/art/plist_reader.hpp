// A reader for the property-list subset our sprite sheets use, written independently of the generator so that
// the test checks the files rather than the code that wrote them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace arttest {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct SheetFrame {
  Rect frame;
  bool rotated = false;
  int source_w = 0, source_h = 0;
  std::string texture;  // the frame's own textureFileName (a texture page of its own); empty: the sheet's
};

struct SheetFile {
  std::string texture;  // metadata textureFileName
  int width = 0, height = 0;
  int format = 0;
  std::map<std::string, SheetFrame> frames;
};

// Parses plist text; nullopt with `error` set when it is not a well-formed sheet.
std::optional<SheetFile> parse_sheet(const std::string& text, std::string* error);

// "{{x,y},{w,h}}" and "{w,h}".
std::optional<Rect> parse_rect(const std::string& s);
std::optional<std::pair<int, int>> parse_size(const std::string& s);

}  // namespace arttest
