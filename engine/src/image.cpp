#include "engine/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifndef __EMSCRIPTEN__
#include <png.h>

#include <csetjmp>
#endif

#include "engine/file_utils.h"
#include "internal.h"

namespace eng {

namespace {
constexpr int kJpegQuality = 92;

#ifdef __GLIBC__
// Blocks from this size up get their own mapping (glibc's default before it starts raising the limit).
constexpr int kOwnMappingBytes = 128 * 1024;
#endif

void initImageCodecs() {
  // SDL_image initialises its codecs lazily and not thread-safely; do it once up front.
  static std::once_flag once;
  std::call_once(once, [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
#ifdef __GLIBC__
    // Decoded sheets of tens of megabytes come and go (a decode buffer freed after its upload). glibc
    // otherwise raises its mapping limit after the first such free, and later sheets then grow the heap
    // for good; a fixed limit keeps them in mappings that go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
  });
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", then width and height as big-endian 32-bit numbers.
constexpr std::size_t kPngHeaderBytes = 24;
// 8 signature bytes, 4 for the chunk length and 4 for "IHDR" make 16; the height follows at 20 and
// ends at 24.
constexpr std::size_t kPngWidthOffset = 16;

std::uint32_t readBigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

enum class PngRead { DECODED, NOT_SIMPLE, FAILED };

#ifndef __EMSCRIPTEN__
// libpng reads the PNG from memory through this cursor.
struct PngSource {
  const unsigned char* data;
  std::size_t length;
  std::size_t offset;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > src->length - src->offset) png_error(png, "truncated");
  std::memcpy(out, src->data + src->offset, count);
  src->offset += count;
}

// libpng reports through longjmp; the messages are not shown (the caller names the file).
void ignorePngMessage(png_structp, png_const_charp) {}
void failPng(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Decodes 8- or 16-bit grey, grey+alpha, RGB or RGBA PNGs without a transparency chunk straight into
// `rows` (RGBA, 16-bit samples cut to their high byte, opaque alpha added), which gives the same
// pixels SDL_image and its conversion to RGBA32 give. Palette and transparency-keyed images are
// NOT_SIMPLE and left to SDL_image. The size must be `width` x `height`.
PngRead readSimplePng(const unsigned char* data, std::size_t length, int width, int height,
                      unsigned char** rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignorePngMessage);
  if (!png) return PngRead::FAILED;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return PngRead::FAILED;
  }
  PngSource source{data, length, 0};
  // Changed between setjmp and a longjmp, so kept volatile.
  volatile PngRead result = PngRead::FAILED;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
  }
  png_set_read_fn(png, &source, readPngBytes);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  const bool simpleType = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA ||
                          type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA;
  if (w != static_cast<png_uint_32>(width) || h != static_cast<png_uint_32>(height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::FAILED;
  }
  if (!simpleType || (depth != 8 && depth != 16) || png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::NOT_SIMPLE;
  }
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  result = PngRead::DECODED;
  png_destroy_read_struct(&png, &info, nullptr);
  return PngRead::DECODED;
}
#endif

bool isPng(const unsigned char* data, std::size_t length) {
  return length >= kPngHeaderBytes && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0 &&
         std::memcmp(data + 12, "IHDR", 4) == 0;
}

// Decodes straight into `height` rows of `pitch` bytes at `pixels` when the bytes are a PNG that
// readSimplePng takes; NOT_SIMPLE for anything else (nothing written).
PngRead decodeSimplePngInto(const unsigned char* data, std::size_t length, int width, int height,
                            unsigned char* pixels, int pitch) {
#ifdef __EMSCRIPTEN__
  (void)data, (void)length, (void)width, (void)height, (void)pixels, (void)pitch;
  return PngRead::NOT_SIMPLE;
#else
  if (!isPng(data, length)) return PngRead::NOT_SIMPLE;
  std::vector<unsigned char*> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = pixels + static_cast<std::size_t>(y) * pitch;
  return readSimplePng(data, length, width, height, rows.data());
#endif
}

// The size in a PNG's header (false when `data` is not a PNG).
bool pngSize(const unsigned char* data, std::size_t length, int& width, int& height) {
  if (!isPng(data, length)) return false;
  // PNG limits both to 2^31 - 1; zero is invalid.
  const std::uint32_t w = readBigEndian32(data + kPngWidthOffset);
  const std::uint32_t h = readBigEndian32(data + kPngWidthOffset + 4);
  constexpr std::uint32_t kMaxSide = 0x7fffffffu;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}
// SDL_image decodes what the PNG reader above does not take; converted to RGBA32.
SDL_Surface* decodeRGBASurfaceWithSdlImage(const unsigned char* data, std::size_t length) {
  if (!data || length == 0) return nullptr;
  initImageCodecs();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return rgba;
}

}  // namespace

bool decodeRGBAInto(const unsigned char* data, std::size_t length, int width, int height,
                    unsigned char* pixels, int pitch) {
  if (!data || length == 0 || !pixels || width <= 0 || height <= 0 || pitch < width * 4) return false;
  initImageCodecs();
  switch (decodeSimplePngInto(data, length, width, height, pixels, pitch)) {
    case PngRead::DECODED:
      return true;
    case PngRead::FAILED:
      return false;
    case PngRead::NOT_SIMPLE:
      break;
  }
  SDL_Surface* surface = decodeRGBASurfaceWithSdlImage(data, length);
  if (!surface) return false;
  const bool sameSize = surface->w == width && surface->h == height;
  if (sameSize) {
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
      std::memcpy(pixels + static_cast<std::size_t>(y) * pitch,
                  static_cast<unsigned char*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                  static_cast<std::size_t>(width) * 4);
    }
    SDL_UnlockSurface(surface);
  }
  SDL_FreeSurface(surface);
  return sameSize;
}

SDL_Surface* decodeRGBASurface(const unsigned char* data, std::size_t length) {
  if (!data || length == 0) return nullptr;
  initImageCodecs();
  int w = 0, h = 0;
  if (pngSize(data, length, w, h)) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    const PngRead read =
        decodeSimplePngInto(data, length, w, h, static_cast<unsigned char*>(surface->pixels), surface->pitch);
    SDL_UnlockSurface(surface);
    if (read == PngRead::DECODED) return surface;
    SDL_FreeSurface(surface);
    if (read == PngRead::FAILED) return nullptr;
  }
  return decodeRGBASurfaceWithSdlImage(data, length);
}

// An unreadable file yields empty data, which the decoder turns into null, so there is no separate
// check.
SDL_Surface* decodeRGBASurfaceFile(const std::string& fullPath) {
  std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(fullPath);
  return decodeRGBASurface(data.data(), data.size());
}

void copyRGBASurface(SDL_Surface* rgba, std::vector<unsigned char>& out) {
  const auto row = static_cast<std::size_t>(rgba->w) * 4;
  out.resize(row * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Source rows are pitch bytes apart, which may exceed width * 4 because of padding, so the
    // surface cannot be copied in one block.
    std::memcpy(out.data() + static_cast<std::size_t>(y) * row,
                static_cast<unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
  }
  SDL_UnlockSurface(rgba);
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length) {
  SDL_Surface* surface = decodeRGBASurface(data, length);
  if (!surface) return false;
  const int w = surface->w, h = surface->h;
  // Filled separately and moved in at the end, so a rejected picture does not disturb the current
  // one.
  std::vector<unsigned char> pixels;
  if (w > 0 && h > 0) copyRGBASurface(surface, pixels);
  SDL_FreeSurface(surface);
  if (w <= 0 || h <= 0) return false;
  pixels_ = std::move(pixels);
  width_ = w;
  height_ = h;
  return true;
}

// The lookup may settle on a ".png" in place of the requested name, so filePath_ records the file
// that was really loaded.
bool Image::initWithImageFile(const std::string& path) {
  std::string full = FileUtils::getInstance()->fullPathForImage(path);
  if (full.empty()) return false;
  std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(full);
  if (!initWithImageData(data.data(), data.size())) return false;
  filePath_ = full;
  return true;
}

bool Image::initWithRawData(const unsigned char* rgba, std::size_t length, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) return false;
  // The cast makes the product a size_t, so large sides do not overflow int. A 2 x 3 picture needs
  // 24 bytes; surplus bytes are ignored.
  if (length < static_cast<std::size_t>(width) * height * 4) return false;
  pixels_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  width_ = width;
  height_ = height;
  return true;
}

bool Image::initWithSize(int width, int height, const Color4B& fill) {
  if (width <= 0 || height <= 0) return false;
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
  return true;
}

// Coordinates outside the picture read as transparent black, so callers may probe past the edges.
Color4B Image::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  // Pixels are stored row by row: with a width of 4, x = 1 and y = 2 give (2 * 4 + 1) * 4 = byte
  // 36.
  const unsigned char* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

// Writes outside the picture are ignored, which also covers an empty image with both sides 0.
void Image::setPixel(int x, int y, const Color4B& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  unsigned char* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::flipVertically() {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<unsigned char> tmp(row);
  // Swaps rows from the outside in, so half the height is enough. With 5 rows, 0 and 4 then 1 and
  // 3 change places, and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    unsigned char* a = pixels_.data() + y * row;
    unsigned char* b = pixels_.data() + (height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

// Hands the buffer over without copying it. Zeroing the sides along with it keeps getPixel() and
// setPixel() from reaching into memory that is gone.
std::vector<unsigned char> Image::releaseData() {
  std::vector<unsigned char> out = std::move(pixels_);
  pixels_.clear();
  width_ = 0;
  height_ = 0;
  return out;
}

bool Image::readPngSize(const std::string& fullPath, int& width, int& height) {
  std::ifstream in(fullPath, std::ios::binary);
  unsigned char header[kPngHeaderBytes];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  return pngSize(header, sizeof header, width, height);
}

// Goes by the extension alone and does not look at any file contents.
Image::Format Image::formatForPath(const std::string& path) {
  std::string ext = extensionOf(path);
  if (ext == ".png") return Format::PNG;
  if (ext == ".jpg" || ext == ".jpeg") return Format::JPG;
  return Format::UNKNOWN;
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
  if (pixels_.empty()) return false;
  Format format = formatForPath(path);
  if (format == Format::UNKNOWN) return false;
  initImageCodecs();
  // The surface borrows pixels_ instead of copying it, so the buffer must stay unchanged until the
  // surface is freed; freeing it leaves the pixels alone. The cast is needed because SDL takes a
  // non-const pointer.
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(pixels_.data()), width_,
                                                         height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!rgba) return false;
  SDL_Surface* toSave = rgba;
  SDL_Surface* rgb = nullptr;
  // JPEG has no alpha channel, so it is converted regardless of isToRGB; for PNG the flag drops
  // the alpha.
  if (format == Format::JPG || isToRGB) {
    rgb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
    // If the conversion fails, the RGBA surface is passed to the encoder instead.
    if (rgb) toSave = rgb;
  }
  int result = format == Format::PNG ? IMG_SavePNG(toSave, path.c_str())
                                     : IMG_SaveJPG(toSave, path.c_str(), kJpegQuality);
  if (rgb) SDL_FreeSurface(rgb);
  SDL_FreeSurface(rgba);
  return result == 0;
}

}  // namespace eng
