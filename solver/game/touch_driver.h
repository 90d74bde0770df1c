#pragma once

// The real table driven headless through the calls the touch code makes, without a finger: lift, tap,
// drag, a tap on an empty holder, frames stepped by hand until nothing moves. The solver's replayer
// (HeadlessGame) and the games' test fixture both drive the game through it.

#include <string>

#include "engine/engine.h"

class Bit;
class BitHolder;
class CardGame;
class TarrowSolitaire;

namespace solver::touch {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
inline constexpr int kSettleMaxSteps = 600;

// Makes a fresh file name under /tmp for a settings store of its own (the file is created, then
// removed); false when no file could be made, `path` then still names a file under /tmp.
bool temporarySettingsPath(std::string& path);

// Sets up the engine headless (the view made once per process, frame size in points), the settings in
// `settingsFile`, and a fresh running scene stepped once.
void initEngine(float width, float height, const std::string& settingsFile);
// Sets the headless frame (screen) size; portrait when taller than wide.
void setScreenSize(float width, float height);

// Deals the game of that catalogue index through the table's own game start, making the table core on
// the running scene first when `table` is null. Returns the game (null when none is built); does not
// settle.
CardGame* startGame(TarrowSolitaire*& table, int catalogueIndex);
// Closes the table's game and takes the table off the scene; `table` is null afterwards.
void closeTable(TarrowSolitaire*& table);

// How settling steps: whole frames (drawn as the program draws them) or the timers and actions only
// (nothing is drawn, most of a frame's cost).
enum class Frames { kDrawn, kUndrawn };
// Steps the director frame by frame (drawn).
void stepFrames(int frames);
// Steps coarsely until no node runs an action (at most `maxSteps` steps), then a few frames more for
// the delayed redisplays and shrinks.
void settle(Frames frames, int maxSteps = kSettleMaxSteps);

// What the touch code keeps while a piece is lifted.
struct Lift {
  Bit* piece = nullptr;
  BitHolder* source = nullptr;
  eng::Node* homeParent = nullptr;
  eng::Vec2 homePosition;
};

// The finger's steps, as the touch code takes them; none steps a frame.
// Taking a piece: the holder's and the game's consent, then the piece (a card, or the run a column
// gives for it) is retained and lifted onto the table. False when either refused.
bool take(TarrowSolitaire* table, CardGame* game, Bit* touched, Lift& lift);
// Touch-down on a piece: refused while the piece still moves, else `take`.
bool touchDown(TarrowSolitaire* table, CardGame* game, Bit* touched, Lift& lift);
// Whether `to` takes the lifted piece dropped at its position, as the touch code asks while the finger
// moves: another holder than the piece's own, willing, and the game's consent.
bool accepts(CardGame* game, const Lift& lift, BitHolder* to);
// Finger up where it went down: the piece goes home and the game hears of the tap (a lifted run is
// offered as it is and goes home only when the game does nothing). Returns the game's answer.
bool release(CardGame* game, Lift& lift);
// Finger up over `target` (a holder that accepts the piece, or null for none): the drop is made and the
// move recorded, or the piece goes back where it came from. True when the piece moved.
bool drop(CardGame* game, Lift& lift, BitHolder* target);

// The finger's actions. Each settles afterwards with `frames`, except a tap or drag whose lift was
// refused: nothing happened then, and no frame is stepped.
// A tap on a piece: touch-down, then release. Returns the game's answer (false also when the lift was
// refused).
bool tap(TarrowSolitaire* table, CardGame* game, Bit* touched, Frames frames);
// A tap that hits a holder but no piece: actionForEmptyHolder.
bool tapHolder(CardGame* game, BitHolder* holder, Frames frames);
// A drag of `touched` dropped on `to`: true when `to` accepted the piece and the move was recorded.
bool drag(TarrowSolitaire* table, CardGame* game, Bit* touched, BitHolder* to, Frames frames);

}  // namespace solver::touch
