// Deterministic PNG output (no time stamps, fixed compression settings).
#pragma once

#include <string>

#include "image.hpp"

namespace artgen {

// Writes the image as 8-bit RGBA (or RGB when `opaque`), straight alpha. False with a message on failure.
[[nodiscard]] bool write_png(const Image& image, const std::string& path, bool opaque = false);

}  // namespace artgen
