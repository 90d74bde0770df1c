/*
 * Owns cairo image surfaces and offers copying, blurring and scaled drawing on them. An Image
 * holds one surface and passes it on when moved, while a Canvas is a short-lived context for
 * drawing into it. Drawing goes through cairo, but blur edits the pixels directly, so it flushes
 * through row first and marks the surface dirty afterwards.
 */
#include "image.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace artgen {

Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      width_(width),
      height_(height) {
  // Cairo reports failure through the surface's status, not a null pointer, so it has to be asked.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "artgen: cannot create a %dx%d image\n", width, height);
    std::abort();
  }
}

Image::~Image() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

// The source is left empty with size 0 x 0, so its destructor has nothing to release.
Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Image& Image::operator=(Image&& other) noexcept {
  // Without this check a self-move would destroy the surface it is about to keep.
  if (this != &other) {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

Image Image::clone() const {
  Image copy(width_, height_);
  Canvas cr(copy);
  cairo_set_source_surface(cr, surface_, 0, 0);
  // SOURCE replaces the destination pixels, alpha included, instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  return copy;
}

uint32_t* Image::row(int y) {
  cairo_surface_flush(surface_);
  // The stride is in bytes and may exceed width * 4, so the offset is added before the cast to
  // pixels.
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) +
                                     static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_));
}

const uint32_t* Image::row(int y) const {
  cairo_surface_flush(surface_);
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_) +
                                           static_cast<ptrdiff_t>(y) *
                                               cairo_image_surface_get_stride(surface_));
}

void Image::markDirty() {
  cairo_surface_mark_dirty(surface_);
}

Canvas::Canvas(Image& image) : cr_(cairo_create(image.surface())) {}
Canvas::~Canvas() {
  cairo_destroy(cr_);
}

namespace {

// One horizontal box-blur pass over a line of `n` pixels with stride `step` (in pixels).
void blur_line(uint32_t* line, int n, int step, int radius, std::vector<uint32_t>& scratch) {
  // The line is overwritten as the window moves, so the sums read the original values from this
  // copy.
  scratch.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) scratch[static_cast<size_t>(i)] = line[static_cast<ptrdiff_t>(i) * step];
  const int window = 2 * radius + 1;
  int sum[4] = {0, 0, 0, 0};
  auto add = [&](int index, int sign) {
    // Positions past either end repeat the edge pixel, so the window always holds 2 * radius + 1
    // samples.
    const int clamped = std::clamp(index, 0, n - 1);
    const uint32_t p = scratch[static_cast<size_t>(clamped)];
    for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int>((p >> (8 * c)) & 0xff);
  };
  for (int i = -radius; i <= radius; ++i) add(i, 1);
  for (int i = 0; i < n; ++i) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
      // Adding half the window rounds to nearest. With radius 1 and values 0, 90, 0, each sum is
      // 90 and each result (90 + 1) / 3 = 30.
      const int v = (sum[c] + window / 2) / window;
      out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << (8 * c);
    }
    line[static_cast<ptrdiff_t>(i) * step] = out;
    // Slides the window one pixel by dropping its left end and adding the next on the right, so
    // the cost per pixel doesn't grow with the radius.
    add(i - radius, -1);
    add(i + radius + 1, 1);
  }
}

}  // namespace

void blur(Image& image, int radius) {
  if (radius <= 0 || image.empty()) return;
  const int w = image.width();
  const int h = image.height();
  // Converted from bytes to pixels, as blur_line steps in pixels; stepping by it walks down a
  // column.
  const int stride = cairo_image_surface_get_stride(image.surface()) / 4;
  uint32_t* data = image.row(0);
  std::vector<uint32_t> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) blur_line(data + static_cast<ptrdiff_t>(y) * stride, w, 1, radius, scratch);
    for (int x = 0; x < w; ++x) blur_line(data + x, h, stride, radius, scratch);
  }
  image.markDirty();
}

void paint_image(cairo_t* cr, const Image& src, double x, double y, double scale, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, src.surface(), 0, 0);
  // The filter belongs to the source pattern, so it must be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), scale < 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

Image scaled(const Image& src, int width, int height) {
  return cropped_scaled(src, 0, 0, src.width(), src.height(), width, height);
}

Image cropped_scaled(const Image& src, double x, double y, double w, double h, int width, int height) {
  Image out(width, height);
  Canvas cr(out);
  // Cairo applies the later translate to coordinates first: with x = 20, w = 100 and width = 50,
  // source 20 lands on 0 and 120 on 50.
  cairo_scale(cr, width / w, height / h);
  cairo_translate(cr, -x, -y);
  cairo_set_source_surface(cr, src.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Samples beyond the source repeat its edge pixels; otherwise the filter would mix in
  // transparency and fade the borders.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  return out;
}

}  // namespace artgen
