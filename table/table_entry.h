#pragma once

// The only table header the pieces, the game framework and the variants include: the static entry points
// they call (instance, time multiplier, touchable list, preferences, endTurn, updateCanPlay, anyMoves,
// killTouchEvents), so that those layers build and are tested without the whole shell.
#include "table/preferences.h"
#include "table/tarrow_solitaire.h"
