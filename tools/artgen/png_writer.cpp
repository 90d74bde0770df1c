#include "png_writer.hpp"

#include <png.h>

#include <cstdio>
#include <vector>

namespace artgen {

namespace {

// Cairo keeps premultiplied colour; PNG wants straight alpha.
void unpremultiply_row(const uint32_t* src, int width, bool opaque, std::vector<png_byte>& out) {
  const int channels = opaque ? 3 : 4;
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(channels));
  for (int x = 0; x < width; ++x) {
    const uint32_t p = src[x];
    const unsigned a = p >> 24;
    unsigned r = (p >> 16) & 0xff;
    unsigned g = (p >> 8) & 0xff;
    unsigned b = p & 0xff;
    // At alpha 0 there is no colour to recover and the division would be by zero; at 255 the
    // stored values are already straight.
    if (a != 0 && a != 255) {
      // Adding a / 2 rounds to nearest: r = 64 at a = 128 gives (16320 + 64) / 128 = 128.
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    png_byte* d = &out[static_cast<size_t>(x) * static_cast<size_t>(channels)];
    // A channel above its alpha comes out over 255, e.g. 130 at alpha 128 gives 259, which the
    // cast alone would wrap to 3.
    d[0] = static_cast<png_byte>(r > 255 ? 255 : r);
    d[1] = static_cast<png_byte>(g > 255 ? 255 : g);
    d[2] = static_cast<png_byte>(b > 255 ? 255 : b);
    if (!opaque) d[3] = static_cast<png_byte>(a);
  }
}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

// The PNG bytes of the image at one compression level with one row filter (or libpng's own choice per
// row when `filter` is 0); empty when encoding failed.
std::vector<png_byte> encode_png(const Image& image, bool opaque, int level, int filter) {
  std::vector<png_byte> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_bytes, flush_nothing);
  png_set_compression_level(png, level);
  if (filter != 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
               8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> line;
  for (int y = 0; y < image.height(); ++y) {
    unpremultiply_row(image.row(y), image.width(), opaque, line);
    png_write_row(png, line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

bool write_png(const Image& image, const std::string& path, bool opaque) {
  // The strongest setting costs ten times the time on the few very large textures for a few per cent, so
  // those get the standard level. Their rows go unfiltered where that is not larger (flat card and
  // interface art, which then also decodes about a fifth faster: these sheets are what the first table
  // waits for), else with the cheap "sub" filter (pictures).
  constexpr long kLargeImage = 4'000'000;
  const bool large = static_cast<long>(image.width()) * image.height() > kLargeImage;
  std::vector<png_byte> bytes;
  if (large) {
    bytes = encode_png(image, opaque, 6, PNG_FILTER_NONE);
    std::vector<png_byte> filtered = encode_png(image, opaque, 6, PNG_FILTER_SUB);
    if (bytes.empty() || (!filtered.empty() && filtered.size() < bytes.size())) bytes = std::move(filtered);
  } else {
    bytes = encode_png(image, opaque, 9, 0);
  }
  if (bytes.empty()) {
    std::fprintf(stderr, "artgen: PNG encoding failed for %s\n", path.c_str());
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace artgen
