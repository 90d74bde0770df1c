#pragma once

// Layout figures shared by the families: the card size that fits a column pitch, and the images of empty
// places by rank.

#include <array>
#include <cmath>

#include "engine/engine.h"
#include "pieces/card.h"

// Card size, pitch and gaps of a table laid out on a column pitch.
struct CardFigures {
  static constexpr float kCardWidthOfPitch = 0.9f;
  static constexpr float kCardAspect = 1.5f;

  float pitch = 0;    // P: distance between neighbouring columns
  float width = 0;    // w: 0.9 P, rounded halves away from zero
  float height = 0;   // h: 1.5 w, rounded the same way
  float gap = 0;      // G: P - w
  float halfGap = 0;  // g: floor(G / 2)
  // The layer's size, when the figures were laid out on one.
  float layerWidth = 0;
  float layerHeight = 0;

  // The figures for the pitch floor(layerWidth / divisor).
  static CardFigures forPitch(float layerWidth, int divisor) {
    return onPitch(std::floor(layerWidth / static_cast<float>(divisor)));
  }
  static CardFigures onPitch(float pitch) {
    CardFigures f;
    f.pitch = pitch;
    f.width = std::round(kCardWidthOfPitch * f.pitch);
    f.height = std::round(kCardAspect * f.width);
    f.gap = f.pitch - f.width;
    f.halfGap = std::floor(f.gap / 2);
    return f;
  }
  // The pitch floor(layerWidth / divisor), or a smaller one when `cardRows` card heights and `gapRows`
  // gaps would not fit in the height `room`.
  static float pitchForRows(float layerWidth, int divisor, float room, int cardRows, int gapRows) {
    float p = std::floor(layerWidth / static_cast<float>(divisor));
    for (; p > 1; --p) {
      const CardFigures f = onPitch(p);
      if (static_cast<float>(cardRows) * f.height + static_cast<float>(gapRows) * f.gap <= room) break;
    }
    return p;
  }
  // Makes the figures the shared card size.
  void applyCardSize() const { Card::setCardSize(eng::Size(width, height)); }
  // The figures of a game layer laid out on the pitch floor(W / divisor), made the shared card size.
  static CardFigures layOut(const eng::Node* layer, int divisor) {
    return layOutOnPitch(layer, std::floor(layer->getContentSize().width / static_cast<float>(divisor)));
  }
  static CardFigures layOutOnPitch(const eng::Node* layer, float pitch) {
    const eng::Size size = layer->getContentSize();
    CardFigures f = onPitch(pitch);
    f.layerWidth = size.width;
    f.layerHeight = size.height;
    f.applyCardSize();
    return f;
  }
  // The y of a row of holders along the top edge of a layer of height H.
  float topRowY(float layerHeight) const { return std::floor(layerHeight - height / 2 - gap); }
};

// Images of empty places by rank: index 0 and 1 the ace, 2 to 10 the numbers, 11 to 13 the court cards.
inline constexpr std::array<const char*, 14> kFeltNames = {
    "felt_a.png", "felt_a.png", "felt_2.png", "felt_3.png",  "felt_4.png", "felt_5.png", "felt_6.png",
    "felt_7.png", "felt_8.png", "felt_9.png", "felt_10.png", "felt_j.png", "felt_q.png", "felt_k.png"};

// The empty-place image of a rank; out-of-range ranks show the ace.
inline const char* feltNameForRank(int rank) {
  return rank >= 0 && rank < static_cast<int>(kFeltNames.size()) ? kFeltNames[static_cast<std::size_t>(rank)]
                                                                 : kFeltNames[0];
}
