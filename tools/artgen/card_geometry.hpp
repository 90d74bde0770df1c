// The geometry of every card image, kept free of the drawing library so that the tests can hold the art
// and the table's layouts to it: the card and its body, the thinnest strip of a buried face-up card that
// any game leaves showing, and the corner index that has to stay whole in that strip.
#pragma once

namespace artgen {

// Every card image is this size; the card body sits inside with room for its soft shadow.
inline constexpr int kCardWidth = 256;
inline constexpr int kCardHeight = 384;
inline constexpr double kBodyX = 3;
inline constexpr double kBodyY = 2;
inline constexpr double kBodyWidth = kCardWidth - 6;
inline constexpr double kBodyHeight = kCardHeight - 7;
inline constexpr double kCornerRadius = 18;

// The thinnest strip of a face-up card under the next one, as a share of the card, over every offered
// game at 640 x 480 and 1280 x 800 (the table's tests hold the layouts to these figures).
// Downwards fans: the step from one face-up card to the next over the card's height (the thinnest,
// Chinese Solitaire's columns at 1280 x 800, is 0.134).
inline constexpr double kThinnestDownStrip = 0.13;
// Sideways fans (rows, and the three-card wastes, whose buried cards show their right-hand strip): the
// step over the card's width.
inline constexpr double kThinnestSideStrip = 0.15;

// A box in card pixels, y downwards from the top of the image.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  constexpr double right() const { return x + w; }
  constexpr double bottom() const { return y + h; }
};

// The corner index in the top-left corner: the rank's ink fills `rank` (squeezed sideways when wider),
// the suit's shape fills the height of `suit`, centred under the rank. The bottom-right index is the same
// turned 180 degrees about the centre of the card's body.
struct CornerIndex {
  Box rank;
  Box suit;
  constexpr Box whole() const {
    const double left = rank.x < suit.x ? rank.x : suit.x;
    const double right = rank.right() > suit.right() ? rank.right() : suit.right();
    return {left, rank.y, right - left, suit.bottom() - rank.y};
  }
};

// Every face set shares it: it is as large as the thinnest strips allow, filling the width of the sideways
// strip and most of the height of the downwards one (the rank's figure is condensed to the box).
inline constexpr CornerIndex kCornerIndex{{12, 6, 26, 24}, {14, 32, 22, 14}};

// Turning about the body's centre maps (x, y) to (kTurnX - x, kTurnY - y).
inline constexpr double kTurnX = 2 * kBodyX + kBodyWidth;
inline constexpr double kTurnY = 2 * kBodyY + kBodyHeight;

// A box turned 180 degrees about the body's centre (the bottom-right copy of a top-left box).
constexpr Box turned(const Box& b) {
  return {kTurnX - b.right(), kTurnY - b.bottom(), b.w, b.h};
}

}  // namespace artgen
