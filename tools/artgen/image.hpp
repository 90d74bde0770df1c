// Premultiplied ARGB images backed by cairo surfaces, and the few pixel operations the generators share.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace artgen {

class Image {
 public:
  Image() = default;
  Image(int width, int height);
  ~Image();
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  [[nodiscard]] Image clone() const;
  [[nodiscard]] bool empty() const { return surface_ == nullptr; }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] cairo_surface_t* surface() const { return surface_; }

  // Raw pixel access; call markDirty() after writing so that cairo sees the change.
  [[nodiscard]] uint32_t* row(int y);
  [[nodiscard]] const uint32_t* row(int y) const;
  void markDirty();

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// A cairo context drawing into an image, destroyed with the scope.
class Canvas {
 public:
  explicit Canvas(Image& image);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

// Box blur, three passes, on all four channels (close to a Gaussian of sigma ~ radius / 1.2).
void blur(Image& image, int radius);

// Draws `src` onto `dst` with its top-left corner at (x, y), scaled by `scale`, with good filtering.
void paint_image(cairo_t* cr, const Image& src, double x, double y, double scale = 1.0, double alpha = 1.0);

// A copy scaled to the given size (the aspect ratio is the caller's business).
[[nodiscard]] Image scaled(const Image& src, int width, int height);

// The part of `src` at (x, y, w, h), scaled to the given size.
[[nodiscard]] Image cropped_scaled(const Image& src, double x, double y, double w, double h, int width,
                                   int height);

}  // namespace artgen
