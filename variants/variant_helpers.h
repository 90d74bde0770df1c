#pragma once

// Small pieces shared by the family files: the card a drop is judged by.

class Bit;
class PlayingCard;

// The piece itself when it is a playing card, or the first (lowest) card of a dragged run.
PlayingCard* movingCard(Bit* bit);
// True for a dragged run, false for a single piece.
bool isRun(Bit* bit);
