// Decoded pixels: 8-bit RGBA with straight (not premultiplied) alpha, rows from the top. Decoding and
// saving touch no shared state, so they may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace eng {

// Decodes PNG or JPEG bytes of an image of `width` x `height` straight into `height` rows of `pitch`
// bytes at `pixels` (RGBA, straight alpha), the same pixels Image gives. False when the bytes cannot be
// decoded or hold another size; the rows may then have been partly written.
[[nodiscard]] bool decodeRGBAInto(const unsigned char* data, std::size_t length, int width, int height,
                                  unsigned char* pixels, int pitch);

class Image : public Ref {
 public:
  enum class Format { UNKNOWN, PNG, JPG };

  Image() = default;
  // Decodes PNG or JPEG bytes (or anything SDL_image reads). False leaves the image unchanged.
  [[nodiscard]] bool initWithImageData(const unsigned char* data, std::size_t length);
  // Resolves `path` through FileUtils (and the .png fallback for other extensions) and decodes it.
  [[nodiscard]] bool initWithImageFile(const std::string& path);
  // Copies `width` x `height` RGBA pixels.
  [[nodiscard]] bool initWithRawData(const unsigned char* rgba, std::size_t length, int width, int height);
  // A blank (transparent) image.
  [[nodiscard]] bool initWithSize(int width, int height, const Color4B& fill = Color4B::TRANSPARENT);

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  const unsigned char* getData() const { return pixels_.data(); }
  unsigned char* getData() { return pixels_.data(); }
  std::size_t getDataLen() const { return pixels_.size(); }
  // Moves the pixels out (a texture takes them without a copy); the image is empty afterwards.
  std::vector<unsigned char> releaseData();
  bool hasAlpha() const { return true; }
  const std::string& getFilePath() const { return filePath_; }
  // Pixel (x, y) with y counted from the top; transparent black outside the image.
  Color4B getPixel(int x, int y) const;
  void setPixel(int x, int y, const Color4B& color);
  void flipVertically();

  // Writes PNG or JPEG, chosen by the extension (.png, .jpg/.jpeg). JPEG never has alpha; with
  // `isToRGB` a PNG is written without alpha as well. False when it could not be written.
  [[nodiscard]] bool saveToFile(const std::string& path, bool isToRGB = false) const;
  static Format formatForPath(const std::string& path);
  // The pixel size stored in a PNG file's header, read without decoding the pixels; false when the file
  // cannot be read or is not a PNG.
  [[nodiscard]] static bool readPngSize(const std::string& fullPath, int& width, int& height);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> pixels_;
  std::string filePath_;
};

}  // namespace eng
