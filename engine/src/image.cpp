#include "engine/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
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
constexpr std::size_t kPngWidthOffset = 16;

std::uint32_t readBigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

SDL_Surface* decodeRGBASurface(const unsigned char* data, std::size_t length) {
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

SDL_Surface* decodeRGBASurfaceFile(const std::string& fullPath) {
  std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(fullPath);
  return decodeRGBASurface(data.data(), data.size());
}

void copyRGBASurface(SDL_Surface* rgba, std::vector<unsigned char>& out) {
  const auto row = static_cast<std::size_t>(rgba->w) * 4;
  out.resize(row * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(out.data() + static_cast<std::size_t>(y) * row,
                static_cast<unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
  }
  SDL_UnlockSurface(rgba);
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length) {
  SDL_Surface* surface = decodeRGBASurface(data, length);
  if (!surface) return false;
  const int w = surface->w, h = surface->h;
  std::vector<unsigned char> pixels;
  if (w > 0 && h > 0) copyRGBASurface(surface, pixels);
  SDL_FreeSurface(surface);
  if (w <= 0 || h <= 0) return false;
  pixels_ = std::move(pixels);
  width_ = w;
  height_ = h;
  return true;
}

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

Color4B Image::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  const unsigned char* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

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
  for (int y = 0; y < height_ / 2; ++y) {
    unsigned char* a = pixels_.data() + y * row;
    unsigned char* b = pixels_.data() + (height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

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
  if (std::memcmp(header, kPngSignature, sizeof kPngSignature) != 0) return false;
  if (std::memcmp(header + 12, "IHDR", 4) != 0) return false;
  const std::uint32_t w = readBigEndian32(header + kPngWidthOffset);
  const std::uint32_t h = readBigEndian32(header + kPngWidthOffset + 4);
  // PNG limits both to 2^31 - 1; zero is invalid.
  constexpr std::uint32_t kMaxSide = 0x7fffffffu;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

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
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(pixels_.data()), width_,
                                                         height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!rgba) return false;
  SDL_Surface* toSave = rgba;
  SDL_Surface* rgb = nullptr;
  if (format == Format::JPG || isToRGB) {
    rgb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
    if (rgb) toSave = rgb;
  }
  int result = format == Format::PNG ? IMG_SavePNG(toSave, path.c_str())
                                     : IMG_SaveJPG(toSave, path.c_str(), kJpegQuality);
  if (rgb) SDL_FreeSurface(rgb);
  SDL_FreeSurface(rgba);
  return result == 0;
}

}  // namespace eng
