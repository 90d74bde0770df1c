// Texture coordinates of points of a sprite frame.
#pragma once

#include "engine/math.h"

namespace eng {

// Maps a point of a frame, in frame pixels from its top-left corner (as the image looks, before
// any rotation in the sheet), to texture coordinates. A rotated frame is stored turned 90 degrees
// clockwise: frame pixel (c, r) lies at texture pixel (x + h - r, y + c).
struct FrameUV {
  FrameUV(const Rect& rect, bool rotated, int textureWide, int textureHigh)
      : rect_(rect),
        rotated_(rotated),
        tw_(static_cast<float>(textureWide)),
        th_(static_cast<float>(textureHigh)) {}

  Vec2 at(float px, float py) const {
    if (rotated_) return Vec2((rect_.origin.x + rect_.size.height - py) / tw_, (rect_.origin.y + px) / th_);
    return Vec2((rect_.origin.x + px) / tw_, (rect_.origin.y + py) / th_);
  }

 private:
  Rect rect_;
  bool rotated_;
  float tw_, th_;
};

}  // namespace eng
