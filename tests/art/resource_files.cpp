/*
 * Locates and loads the resource tree for the tests, from a bare name to the pixels of one frame.
 * A frame name is looked up in the parsed sheets, its sheet or its own entry names a texture, and
 * that texture is decoded to RGBA. The folder list, the sheets and the textures are static, built
 * on first use and kept for the whole run, so later changes on disk are not seen in what is
 * already loaded.
 */
#include "resource_files.hpp"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace arttest {

namespace fs = std::filesystem;

std::string resource_dir() {
  return TARROW_RESOURCE_DIR;
}

const std::vector<std::string>& search_folders() {
  // The order matters: find_file returns the first hit, so a file in an earlier folder hides one
  // of the same name in a later folder.
  static const std::vector<std::string> folders = {resource_dir() + "/atlases", resource_dir() + "/particles",
                                                   resource_dir() + "/rules", resource_dir() + "/res",
                                                   resource_dir()};
  return folders;
}

std::string find_file(const std::string& name) {
  for (const std::string& dir : search_folders()) {
    const fs::path p = fs::path(dir) / name;
    if (fs::is_regular_file(p)) return p.string();
  }
  const fs::path as_given(name);
  if (as_given.extension() != ".png") {
    // "x.pvr.ccz" and "x.pkm" both stand for "x.png".
    std::string stem = name.substr(0, name.find('.'));
    // The name is cut at its first dot, so "ipcardshd.pvr.ccz" is retried as "ipcardshd.png". If
    // that is absent too, its .png extension skips this branch and the result is empty.
    return find_file(stem + ".png");
  }
  return {};
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Sheets::sheet_of(const std::string& frame) const {
  // The map is ordered by stem, so a frame held by several sheets is credited to the
  // alphabetically first.
  for (const auto& [stem, sheet] : by_stem) {
    if (sheet.frames.count(frame) != 0) return stem;
  }
  return {};
}

const Sheets& all_sheets() {
  static const Sheets sheets = [] {
    Sheets s;
    const fs::path dir = fs::path(resource_dir()) / "atlases";
    if (!fs::is_directory(dir)) {
      s.errors.push_back("no folder " + dir.string());
      return s;
    }
    std::vector<fs::path> plists;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".plist") plists.push_back(entry.path());
    }
    for (const fs::path& p : plists) {
      std::string error;
      const auto text = read_file(p.string());
      auto sheet = text ? parse_sheet(*text, &error) : std::nullopt;
      if (!sheet) {
        // One bad sheet is recorded and skipped, so the others still load; tests have to look at
        // the errors themselves.
        s.errors.push_back(p.filename().string() + ": " + (text ? error : "unreadable"));
        continue;
      }
      s.by_stem[p.stem().string()] = std::move(*sheet);
    }
    return s;
  }();
  return sheets;
}

std::optional<Pixels> decode_png(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Pixels px;
  // The null checks come first because png_jmpbuf needs a valid struct. When libpng meets an error
  // it jumps back here with a nonzero value, which leads into the failure branch.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return std::nullopt;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  px.width = static_cast<int>(png_get_image_width(png, info));
  px.height = static_cast<int>(png_get_image_height(png, info));
  // Whatever the stored form, read it as 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // This call makes the conversions above take effect and has to precede the reading, since the
  // buffer below counts on four bytes per pixel.
  png_read_update_info(png, info);
  px.rgba.resize(static_cast<size_t>(px.width) * px.height * 4);
  // The row pointers lead into the pixel buffer, so it must have its final size before they are
  // filled.
  std::vector<png_bytep> rows(static_cast<size_t>(px.height));
  for (int y = 0; y < px.height; ++y)
    rows[static_cast<size_t>(y)] = &px.rgba[static_cast<size_t>(y) * px.width * 4];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return px;
}

namespace {
// A texture file of the atlases folder, decoded once.
const Pixels& texture(const std::string& file) {
  static std::map<std::string, Pixels> cache;
  auto it = cache.find(file);
  if (it == cache.end()) {
    auto px = decode_png(resource_dir() + "/atlases/" + file);
    // A failed decode is stored as an empty image, so it is not retried, and its zero width makes
    // FramePixels::ok() false. Map elements stay in place as others are added, which keeps the
    // pointers held by FramePixels valid.
    it = cache.emplace(file, px ? std::move(*px) : Pixels{}).first;
  }
  return it->second;
}
}  // namespace

FramePixels::FramePixels(const std::string& frame) {
  stem_ = all_sheets().sheet_of(frame);
  // An unknown frame leaves the texture pointer null, so callers must check ok() before reading
  // pixels.
  if (stem_.empty()) return;
  const SheetFile& sheet = all_sheets().by_stem.at(stem_);
  const SheetFrame& f = sheet.frames.at(frame);
  rect_ = f.frame;
  // A frame lies in its own texture page when it names one, else in the sheet's texture.
  tex_ = &texture(f.texture.empty() ? sheet.texture : f.texture);
}

}  // namespace arttest
