/*
 * Plays a script against the running table, one command a line, by feeding it touches and keys and
 * stepping the engine's frames itself. run reads the lines and hands each to runLine, which checks
 * the words, acts, and passes the menu commands to menuCommand and the queries to print. Points in
 * a script are table points; touch converts them to world points just before they are injected.
 * Cards, holders and widgets are located first and then tapped or dragged like a player's touch. A
 * failing command reports its line number on the error stream and ends the script, while answers
 * go to the output stream.
 */
#include "script_runner.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "menus/menu_probe.h"
#include "online/parse.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/menu_bit.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "platform/image_picker.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

namespace {

// The number of columns in touchablePoint's grid and the least number of its rows. It is odd so
// that one column falls on the centre and the others pair up on both sides.
constexpr int kSampleSteps = 9;
// Also the upper bound for the row number of "select".
constexpr int kMaxFrames = 1000000;
constexpr int kMaxCoordinate = 100000;
constexpr int kMenuButtonTag = 1;
constexpr int kPreferenceCount = 13;
// Frames a picked picture may take to be decoded, shown and written (a millisecond apart).
constexpr int kPickFrames = 5000;
constexpr float kMaxWaitSeconds = 600;
// Three challenges a day, three goals each.
constexpr int kChallengeRecords = 3;

// The settings key of one goal of one challenge, both counted from 0: challenge 2, goal 0 is
// "daily_2_0". "challenge" and "print challenges" both read through it.
std::string goalKey(int challenge, int goal) {
  return "daily_" + std::to_string(challenge) + "_" + std::to_string(goal);
}

// Splits at white space and knows no quotes, so an argument such as a file name cannot contain a
// blank. The carriage return of a line with Windows endings is dropped as white space too.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Leaves out untouched on failure. strtod also reads "inf" and "nan", hence the test for a finite
// value, and the range is checked before the value is narrowed to float.
bool number(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
  out = static_cast<float>(v);
  return true;
}

bool integer(const std::string& text, int lo, int hi, int& out) {
  if (text.empty() || text.size() > 10) return false;
  // Checked by hand because strtol would skip leading blanks and accept a '+'. A minus sign may
  // stand in the first place only.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(std::isdigit(static_cast<unsigned char>(text[i])) || (i == 0 && text[i] == '-'))) return false;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

std::string className(const void* object, const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, so it has to be released with free and not with
  // delete. When it fails, the mangled name is printed instead.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return (status == 0 && name) ? name.get() : type.name();
}

// "-D" then records "-HH-SSS-F".
bool wellFormedState(const std::string& s) {
  if (s.size() < 2 || s[0] != '-' || !std::isdigit(static_cast<unsigned char>(s[1]))) return false;
  // After the two characters of "-D" the rest must divide into whole records. "-0" alone passes
  // with no records, and "-0-01-013-1" has 2 + 9 characters, one record.
  if ((s.size() - 2) % CardGame::kStateRecordLength != 0) return false;
  for (std::size_t at = 2; at < s.size(); at += CardGame::kStateRecordLength) {
    const std::string r = s.substr(at, CardGame::kStateRecordLength);
    // Each 'd' stands for a digit and each '-' for itself. The loop indexes this pattern up to
    // kStateRecordLength, so the pattern and that constant must keep the same length.
    const char* pattern = "-dd-ddd-d";
    for (int i = 0; i < CardGame::kStateRecordLength; ++i) {
      const bool digit = std::isdigit(static_cast<unsigned char>(r[static_cast<std::size_t>(i)])) != 0;
      if (pattern[i] == 'd' ? !digit : r[static_cast<std::size_t>(i)] != '-') return false;
    }
  }
  return true;
}

// The face sets' choices, for naming the front a card shows (a stale front of another set included).
constexpr int kFaceSetChoices[] = {0, 1, 3, 4, 5};

// The name of the sprite frame a card shows now: one of its fronts, one of the backs, or "none".
std::string shownFrameName(Card* card) {
  // The frame is identified by comparing pointers with the cached frames, since the card is asked
  // only for the frame itself. A name missing from the cache yields null, which cannot match
  // because shown is not null here.
  eng::SpriteFrame* shown = card->getSpriteFrame();
  if (!shown) return "none";
  auto* cache = eng::SpriteFrameCache::getInstance();
  for (int choice : kFaceSetChoices) {
    const std::string name = PlayingCard::frontFrameName(card->getSerialNumber(), choice);
    if (cache->getSpriteFrameByName(name) == shown) return name;
  }
  for (const char* name : {"card5a.png", "newcardback.png"})
    if (cache->getSpriteFrameByName(name) == shown) return name;
  if (shown == Card::getComposedBack()) return "composedback";
  return "none";
}

// The cards a holder holds, bottom to top.
std::vector<Card*> heldCards(BitHolder* holder) {
  std::vector<Card*> cards;
  if (auto* stack = dynamic_cast<Stack*>(holder)) {
    for (Bit* bit : stack->cards())
      if (auto* card = dynamic_cast<Card*>(bit)) cards.push_back(card);
  } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
    for (Card* card : deck->cards()) cards.push_back(card);
  } else if (auto* card = dynamic_cast<Card*>(holder->bit())) {
    // An empty holder has no bit; the cast of null gives null and the list stays empty.
    cards.push_back(card);
  }
  return cards;
}

// The K-th copy (from 1) of the card with this serial, walking the holders in their numbered order.
Card* findCard(int serial, int copy) {
  int seen = 0;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    // Copies are counted in stacks and decks only. Cards on other holders are listed by printCards
    // but do not count here.
    if (dynamic_cast<Stack*>(holder) == nullptr && dynamic_cast<Deck*>(holder) == nullptr) continue;
    // seen goes up only when the serial matches and carries over from holder to holder. With copy
    // 2, the first match makes it 1 and the search goes on; the second makes it 2 and is returned.
    for (Card* card : heldCards(holder))
      if (card->getSerialNumber() == serial && ++seen == copy) return card;
  }
  return nullptr;
}

// A world point inside `node`'s rectangle where the table's own hit test finds `wanted`, searching a
// grid from the top edge down (the uncovered strip of a fanned card is at its top). The rows lie a
// point apart, so that the thin strip a long column squeezes a card to is found too.
bool touchablePoint(eng::Node* node, eng::Node* wanted, TarrowSolitaire::HitFilter filter, eng::Vec2& out) {
  // The height is measured between two world points, so the scale of the node and its parents is
  // included. A card 96.5 points high gets 97 rows; one only 5 points high still gets the minimum
  // of 9.
  const eng::Size& s = node->getContentSize();
  const float high =
      node->convertToWorldSpace(eng::Vec2(0, s.height)).distance(node->convertToWorldSpace(eng::Vec2(0, 0)));
  const int rows = std::max(kSampleSteps, static_cast<int>(std::ceil(high)));
  for (int row = 0; row < rows; ++row) {
    // Samples the middle of each row. With 9 rows, y runs from 17/18 of the height down to 1/18,
    // so no sample lies on the edge itself.
    const float y = s.height * (1.0f - (row + 0.5f) / static_cast<float>(rows));
    for (int c = 0; c < kSampleSteps; ++c) {
      // Centre column first, then outwards.
      const int k = (c % 2 == 0) ? c / 2 : -(c + 1) / 2;
      // For c = 0, 1, 2, 3, 4 the offset k is 0, -1, 1, -2, 2, and it ends at 4. The samples
      // therefore lie between 1/18 and 17/18 of the width.
      const float x = s.width * (0.5f + static_cast<float>(k) / kSampleSteps);
      const eng::Vec2 world = node->convertToWorldSpace(eng::Vec2(x, y));
      // Being inside the rectangle is not enough: the hit test has to name the wanted node, so a
      // point where something else lies on top is passed over.
      if (TarrowSolitaire::hitTestPoint(world, filter, nullptr) == wanted) {
        out = world;
        return true;
      }
    }
  }
  return false;
}

// World point to table point (the table layer normally sits at the origin of the scene).
eng::Vec2 toTable(const eng::Vec2& world) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  return table ? table->convertToNodeSpace(world) : world;
}

// The axis-aligned rectangle a node is drawn in, in table points.
eng::Rect tableRect(eng::Node* node) {
  const eng::Size& s = node->getContentSize();
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // All four corners are converted because a turned node has its extremes at corners that are not
  // known beforehand. The first corner sets the bounds outright; starting from zero would stretch
  // the rectangle to the origin.
  const eng::Vec2 corners[] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
  for (int i = 0; i < 4; ++i) {
    const eng::Vec2 p = toTable(node->convertToWorldSpace(corners[i]));
    x0 = i == 0 ? p.x : std::min(x0, p.x);
    y0 = i == 0 ? p.y : std::min(y0, p.y);
    x1 = i == 0 ? p.x : std::max(x1, p.x);
    y1 = i == 0 ? p.y : std::max(y1, p.y);
  }
  return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Hundredths are enough to compare rectangles and keep the lines short.
float hundredths(float v) {
  // For example 12.3456 becomes 1234.56, is rounded to 1235 and comes out as 12.35.
  return std::round(v * 100.0f) / 100.0f;
}

void writeRect(std::ostream& out, const eng::Rect& r) {
  out << hundredths(r.origin.x) << ' ' << hundredths(r.origin.y) << ' ' << hundredths(r.size.width) << ' '
      << hundredths(r.size.height);
}

// The inverse of toTable. Without a table both return the point unchanged.
eng::Vec2 toWorld(const eng::Vec2& tablePoint) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  return table ? table->convertToWorldSpace(tablePoint) : tablePoint;
}

}  // namespace

ScriptRunner::Outcome ScriptRunner::run(std::istream& in) {
  // A script answers the image picker itself ("pick FILE", "pick none"); no chooser window opens.
  ImagePicker::getInstance()->setChooser(ImagePicker::Chooser::kNone);
  std::string line;
  int n = 0;
  // Blank and comment lines are counted as well, so n matches the line an editor shows.
  while (std::getline(in, line)) {
    ++n;
    if (!runLine(line, n)) return Outcome::kError;
    // Asked after each line that succeeded, and before the interrupt check, so a script that quits
    // reports kQuit even if a stop signal came in during its last line.
    if (quit_) return Outcome::kQuit;
    if (interrupted_ && interrupted_()) return Outcome::kInterrupted;
  }
  return Outcome::kFinished;
}

// Returns false so that a command can report and give up in one statement, "return fail(...)".
bool ScriptRunner::fail(int line, const std::string& message) {
  err_ << "script line " << line << ": " << message << '\n';
  return false;
}

void ScriptRunner::step(int frames) {
  auto* director = eng::Director::getInstance();
  for (int i = 0; i < frames; ++i) {
    // Checked before each frame, so that a long "frames" command can be stopped midway. The
    // command itself still succeeds then; run notices the interruption right after it.
    if (interrupted_ && interrupted_()) return;
    // Nothing else polls the window while a script runs, as the director's own loop is not
    // started. A headless view has no events to fetch.
    if (auto* view = director->getOpenGLView(); view && !view->isHeadless()) view->pollEvents();
    // Each frame advances the game by the same fixed time, however long it really took, so a
    // script plays alike on fast and slow machines.
    director->stepFrame(kFrameSeconds);
  }
}

void ScriptRunner::touch(int phase, const eng::Vec2& p) {
  eng::Director::getInstance()->injectTouch(static_cast<eng::EventTouch::EventCode>(phase), 0, toWorld(p));
}

void ScriptRunner::tap(const eng::Vec2& p) {
  // The frame between press and release lets the table see them as two separate events in time;
  // the last one lets it react before the next command.
  touch(static_cast<int>(eng::EventTouch::EventCode::BEGAN), p);
  step(1);
  touch(static_cast<int>(eng::EventTouch::EventCode::ENDED), p);
  step(1);
}

void ScriptRunner::drag(const eng::Vec2& from, const eng::Vec2& to) {
  touch(static_cast<int>(eng::EventTouch::EventCode::BEGAN), from);
  step(1);
  const float d = from.distance(to);
  // At least one move is sent, even when both points are equal, which also avoids dividing by zero
  // below. A distance of 2.5 drag steps rounds up to 3 moves, at one third, two thirds and the
  // full way.
  const int steps = std::max(1, static_cast<int>(std::ceil(d / kDragStep)));
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    touch(static_cast<int>(eng::EventTouch::EventCode::MOVED), from + (to - from) * t);
    step(1);
  }
  touch(static_cast<int>(eng::EventTouch::EventCode::ENDED), to);
  step(1);
}

bool ScriptRunner::runLine(const std::string& raw, int n) {
  // Everything from the first '#' on is a comment, even inside a word, so a file name with '#'
  // cannot be given. Without one, find returns npos and substr keeps the whole line.
  const std::string line = raw.substr(0, raw.find('#'));
  const std::vector<std::string> w = words(line);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  // Fetched afresh for each line and not kept between commands.
  TarrowSolitaire* table = TarrowSolitaire::instance();
  if (!table) return fail(n, "the table is not running");
  // Counts the words after the command. The subtraction cannot wrap because an empty line has
  // already returned. The commands test this first, since the checks that follow read w[1] and
  // beyond.
  auto args = [&](std::size_t lo, std::size_t hi) { return w.size() - 1 >= lo && w.size() - 1 <= hi; };

  if (cmd == "frames") {
    int frames = 0;
    if (!args(1, 1) || !integer(w[1], 0, kMaxFrames, frames)) return fail(n, "usage: frames N");
    step(frames);
    return true;
  }
  if (cmd == "touch") {
    float x = 0, y = 0;
    if (!args(3, 3) || !number(w[2], x) || !number(w[3], y)) return fail(n, "usage: touch down|move|up X Y");
    eng::EventTouch::EventCode phase;
    if (w[1] == "down") {
      phase = eng::EventTouch::EventCode::BEGAN;
    } else if (w[1] == "move") {
      phase = eng::EventTouch::EventCode::MOVED;
    } else if (w[1] == "up") {
      phase = eng::EventTouch::EventCode::ENDED;
    } else {
      return fail(n, "touch phase must be down, move or up, not '" + w[1] + "'");
    }
    // Unlike "tap" and "drag", this steps no frame; a script spaces the phases itself with
    // "frames".
    touch(static_cast<int>(phase), eng::Vec2(x, y));
    return true;
  }
  if (cmd == "tap") {
    float x = 0, y = 0;
    if (!args(2, 2) || !number(w[1], x) || !number(w[2], y)) return fail(n, "usage: tap X Y");
    tap(eng::Vec2(x, y));
    return true;
  }
  if (cmd == "drag") {
    float v[4];
    if (!args(4, 4)) return fail(n, "usage: drag X1 Y1 X2 Y2");
    for (int i = 0; i < 4; ++i)
      if (!number(w[static_cast<std::size_t>(i + 1)], v[i])) return fail(n, "usage: drag X1 Y1 X2 Y2");
    drag(eng::Vec2(v[0], v[1]), eng::Vec2(v[2], v[3]));
    return true;
  }
  if (cmd == "tapcard" || cmd == "dragcard") {
    const bool dragging = cmd == "dragcard";
    // The optional copy number sits in the middle and the holder is the last word. "dragcard 5 12"
    // takes the first copy of card 5 to holder 12, and "dragcard 5 2 12" takes its second copy
    // there.
    const std::size_t need = dragging ? 2 : 1;
    if (!args(need, need + 1)) return fail(n, dragging ? "usage: dragcard S [K] H" : "usage: tapcard S [K]");
    int serial = 0, copy = 1, holderNumber = 0;
    if (!integer(w[1], 1, 52, serial)) return fail(n, "card serial must be 1 to 52, not '" + w[1] + "'");
    if (w.size() - 1 == need + 1 && !integer(w[2], 1, 8, copy))
      return fail(n, "bad copy number '" + w[2] + "'");
    // The bound is the number of holders at this moment. The numbers are those that "print
    // holders" lists first on each line.
    if (dragging && !integer(w.back(), 0, BitHolder::getNumberBits() - 1, holderNumber))
      return fail(n, "no holder number '" + w.back() + "'");
    Card* card = findCard(serial, copy);
    if (!card) return fail(n, "card " + w[1] + " (copy " + std::to_string(copy) + ") is not on the table");
    eng::Vec2 from;
    if (!touchablePoint(card, card, TarrowSolitaire::HitFilter::kBit, from))
      return fail(n, "card " + w[1] + " cannot be touched where it lies");
    if (!dragging) {
      tap(toTable(from));
      return true;
    }
    BitHolder* holder = BitHolder::getUndoBitFor(holderNumber);
    eng::Vec2 to;
    bool found = false;
    // Over the holder's own rectangle, else over its top card (a fanned column reaches below it).
    if (auto* stack = dynamic_cast<Stack*>(holder); stack && stack->topBit())
      found = touchablePoint(stack->topBit(), holder, TarrowSolitaire::HitFilter::kHolder, to);
    // Reached when the stack is empty, when its top card offers no point, or when the holder is
    // not a stack.
    if (!found) found = touchablePoint(holder, holder, TarrowSolitaire::HitFilter::kHolder, to);
    // Both ends are known before the finger goes down, so a failure here leaves no half-finished
    // drag behind.
    if (!found) return fail(n, "holder " + w.back() + " cannot be reached");
    drag(toTable(from), toTable(to));
    return true;
  }
  if (cmd == "button") {
    int tag = 0;
    if (!args(1, 1) || !integer(w[1], 1, 1000000, tag)) return fail(n, "usage: button TAG");
    MenuBit* piece = table->barPieceWithTag(tag);
    if (!piece) return fail(n, "no menu-bar piece with tag " + w[1]);
    // A position is measured in the parent's space, so it is converted through the parent and not
    // through the piece itself.
    tap(toTable(piece->getParent()->convertToWorldSpace(piece->getPosition())));
    return true;
  }
  if (cmd == "key") {
    using Key = eng::EventKeyboard::KeyCode;
    if (!args(1, 1)) return fail(n, "usage: key back|home|ctrl+a|ctrl+r|ctrl+z");
    auto* director = eng::Director::getInstance();
    auto press = [&](Key k) {
      director->injectKey(k, true);
      director->injectKey(k, false);
    };
    if (w[1] == "back") {
      press(Key::KEY_BACK);
    } else if (w[1] == "home") {
      press(Key::KEY_HOME);
    } else if (w[1] == "ctrl+a" || w[1] == "ctrl+r" || w[1] == "ctrl+z") {
      const Key letter = w[1] == "ctrl+a" ? Key::KEY_A : (w[1] == "ctrl+r" ? Key::KEY_R : Key::KEY_Z);
      // Ctrl goes down before the letter and is released after it, so that the letter counts as a
      // shortcut and later keys do not.
      director->injectKey(Key::KEY_LEFT_CTRL, true);
      press(letter);
      director->injectKey(Key::KEY_LEFT_CTRL, false);
    } else {
      return fail(n, "unknown key '" + w[1] + "'");
    }
    step(1);
    // The back key ends the program, as it closes the application on a phone.
    if (director->isEnding()) quit_ = true;
    return true;
  }
  if (cmd == "size") {
    int width = 0, height = 0;
    if (!args(2, 2) || !integer(w[1], 1, 16384, width) || !integer(w[2], 1, 16384, height))
      return fail(n, "usage: size W H");
    if (auto* view = eng::Director::getInstance()->getOpenGLView())
      view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    step(1);
    return true;
  }
  if (cmd == "game") {
    int index = 0;
    if (!args(1, 1) || !integer(w[1], 0, kNumberOfGames - 1, index))
      return fail(n, "usage: game N (0 to 53)");
    table->startGameNumbered(static_cast<TWGames>(index), true);
    return true;
  }
  if (cmd == "load") {
    if (!args(1, 1) || !wellFormedState(w[1]))
      return fail(n, "load needs a state string (-D then -HH-SSS-F records)");
    // The state string does not say which game it belongs to; it is dealt into the one in play, so
    // a script selects that first with "game".
    if (!table->getCurrentGame()) return fail(n, "no game in play");
    table->loadDealAsStart(w[1]);
    // Saved at once, as a game start with a known-winnable deal is.
    table->saveGame();
    return true;
  }
  if (cmd == "wait") {
    float seconds = 0;
    if (!args(2, 2) || w[1] != "online" || !number(w[2], seconds) || seconds < 0 || seconds > kMaxWaitSeconds)
      return fail(n, "usage: wait online S (seconds, 0 to 600)");
    // Real time: the replies come from another process, whatever the frame clock says.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const Parse* parse = table->getParse();
    // Running out of time is not an error: the command succeeds either way, and "print online"
    // tells what has arrived.
    while (parse && !parse->startupRepliesDone() && std::chrono::steady_clock::now() < giveUp) {
      if (interrupted_ && interrupted_()) break;
      step(1);
      // Sleeping for a frame's length after each step keeps the game's clock near real time and
      // the processor mostly idle.
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
    }
    return true;
  }
  if (cmd == "print") {
    if (!args(1, 1)) return fail(n, "usage: print KEY");
    return print(w[1], n);
  }
  if (cmd == "screenshot") {
    // Five characters are the least for a name before ".png". The length is tested first because
    // the subtraction in substr would wrap on shorter words. The comparison is exact, so ".PNG" is
    // refused.
    if (!args(1, 1) || w[1].size() < 5 || w[1].substr(w[1].size() - 4) != ".png")
      return fail(n, "usage: screenshot FILE.png");
    auto* director = eng::Director::getInstance();
    // Draws without stepping, so no game time passes for the picture.
    director->drawScene();
    if (!director->saveScreenshot(w[1])) return fail(n, "could not write " + w[1]);
    return true;
  }
  if (cmd == "challenge") {
    int i = 0;
    if (!args(1, 1) || !integer(w[1], 0, kChallengeRecords - 1, i))
      return fail(n, "usage: challenge I (0 to 2)");
    if (!table->isChallengeAvailable()) return fail(n, "no daily challenge is available");
    bool complete = true;
    auto* store = eng::SettingsStore::getInstance();
    // Complete means that all the goals are stored as met; a goal with no entry counts as open.
    // The loop uses the challenge count for the goals, which works because both are three.
    for (int goal = 0; goal < kChallengeRecords; ++goal)
      complete = complete && store->getBoolForKey(goalKey(i, goal).c_str(), false);
    // A complete challenge shows no play button.
    if (complete) return fail(n, "challenge " + w[1] + " is complete");
    // The challenge is started directly and not through the menu's own button, so an open menu has
    // to be closed here first.
    if (MenuController* menus = table->getMenuController()) menus->cancelAndExitMenu();
    table->startChallenge(i);
    step(1);
    return true;
  }
  if (cmd == "winnable") {
    if (!args(0, 0)) return fail(n, "winnable takes no argument");
    const Parse* parse = table->getParse();
    const TWGames game = table->getCurrentIndex();
    // The counts must have been loaded before they can tell whether the game has a winnable deal,
    // so a script normally runs "wait online" before this.
    if (!parse || !parse->countsLoaded() || !parse->gameIsWinnable(game))
      return fail(n, "no winnable deal is offered for the game in play");
    if (MenuController* menus = table->getMenuController()) menus->cancelAndExitMenu();
    table->startWinnable(game);
    step(1);
    return true;
  }
  if (cmd == "menu" || cmd == "widget" || cmd == "select" || cmd == "pick") return menuCommand(w, n);
  if (cmd == "quit") {
    if (!args(0, 0)) return fail(n, "quit takes no argument");
    quit_ = true;
    return true;
  }
  return fail(n, "unknown command '" + cmd + "'");
}

bool ScriptRunner::print(const std::string& key, int n) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  CardGame* game = table->getCurrentGame();
  if (key == "game") {
    out_ << static_cast<int>(table->getCurrentIndex()) << '\n';
    return true;
  }
  if (key == "moves") {
    out_ << table->getMoveCounter() << '\n';
    return true;
  }
  if (key == "seconds") {
    out_ << table->getGameSeconds() << '\n';
    return true;
  }
  if (key == "scoretext") {
    out_ << table->scoreLabelText() << '\n';
    return true;
  }
  if (key == "holders") {
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = BitHolder::getUndoBitFor(i);
      int count = 0;
      if (auto* stack = dynamic_cast<Stack*>(h)) {
        count = stack->getCardCount();
      } else if (auto* deck = dynamic_cast<Deck*>(h)) {
        count = deck->getCardCount();
      } else if (h->bit()) {
        count = 1;
      }
      // typeid of the object, not of the pointer, gives the holder's real class. The line reads:
      // number, tag, class, number of cards.
      out_ << i << ' ' << h->getTag() << ' ' << className(h, typeid(*h)) << ' ' << count << '\n';
    }
    return true;
  }
  if (key == "stats") {
    // The totals as the store holds them now, not the statistics' copy in memory.
    auto* store = eng::SettingsStore::getInstance();
    auto total = [store](statsTracked stat, int fallback) {
      // The fallback is printed when the store has no entry yet: 0 for the counters and the
      // starting cash for the money.
      return store->getIntegerForKey(StatTracking::keyForStat(stat), fallback);
    };
    out_ << "starts " << total(statGamesStarted, 0) << " wins " << total(statGamesWon, 0) << " losses "
         << total(statGamesLost, 0) << " streak " << total(statStreak, 0) << " cash "
         << total(statCash, StatTracking::kDefaultCash) << '\n';
    out_.flush();
    return true;
  }
  if (key == "cards") {
    printCards();
    return true;
  }
  if (key == "menu" || key == "prefs" || key == "wallpaper") return printMenus(key);
  if (key == "online") {
    const Parse* parse = table->getParse();
    const std::string day = eng::SettingsStore::getInstance()->getStringForKey("dailyC", "");
    // A missing day is printed as "-", so that the line keeps the same number of words for whoever
    // parses it.
    out_ << "counts " << (parse && parse->countsLoaded() ? 1 : 0) << " challenge "
         << (table->isChallengeAvailable() ? 1 : 0) << " day " << (day.empty() ? "-" : day) << '\n';
    out_.flush();
    return true;
  }
  if (key == "badge") {
    out_ << table->challengeBadge() << '\n';
    out_.flush();
    return true;
  }
  if (key == "challenges") {
    auto* store = eng::SettingsStore::getInstance();
    for (int i = 0; i < kChallengeRecords; ++i) {
      const auto& record = table->getChallenge(i);
      // One line for each challenge: game, move limit, score target, a 0 or 1 for each of the
      // three goals, and the length of the deal text, not the text itself.
      out_ << record.game << ' ' << record.moveLimit << ' ' << record.scoreTarget;
      for (int goal = 0; goal < kChallengeRecords; ++goal) {
        out_ << ' ' << (store->getBoolForKey(goalKey(i, goal).c_str(), false) ? 1 : 0);
      }
      out_ << ' ' << record.deal.size() << '\n';
    }
    out_.flush();
    return true;
  }
  // The keys above work without a game and those below ask the game itself, so the order matters.
  // With no game, an unknown key gets this message too.
  if (!game) return fail(n, "no game in play");
  if (key == "state") {
    out_ << game->stateString() << '\n';
  } else if (key == "score") {
    out_ << game->getScore() << '\n';
  } else if (key == "turns") {
    out_ << game->getTurnCount() << '\n';
  } else if (key == "canplay") {
    int verdict = 0;
    // The answer comes back through the pointer and is printed as the number it is, not reduced to
    // 0 or 1.
    game->isThereAMove(&verdict);
    out_ << verdict << '\n';
  } else if (key == "won") {
    out_ << (game->checkForWinner() ? 1 : 0) << '\n';
  } else if (key == "dead") {
    out_ << (game->deckIsDead() ? 1 : 0) << '\n';
  } else {
    return fail(n, "unknown print key '" + key + "'");
  }
  out_.flush();
  return true;
}

// The menus' commands: the menu button, a widget or a row of the menu or dialog shown, and the
// answer to an open image picker.
bool ScriptRunner::menuCommand(const std::vector<std::string>& w, int n) {
  TarrowSolitaire* table = TarrowSolitaire::instance();
  MenuController* menus = table->getMenuController();
  const std::string& cmd = w[0];
  if (cmd == "menu") {
    if (w.size() != 1) return fail(n, "menu takes no argument");
    MenuBit* piece = table->barPieceWithTag(kMenuButtonTag);
    // A hidden button is refused, since a tap at its place would land on whatever is there
    // instead.
    if (!piece || !piece->isVisible()) return fail(n, "the menu button is not shown");
    tap(toTable(piece->getParent()->convertToWorldSpace(piece->getPosition())));
    return true;
  }
  if (cmd == "pick") {
    if (w.size() != 2) return fail(n, "usage: pick FILE|none");
    ImagePicker* picker = ImagePicker::getInstance();
    if (!picker->isOpen()) return fail(n, "no picture is being chosen");
    // Both calls return false when the picker does not take the answer, and the picker's own
    // message then becomes the script's error.
    if (w[1] == "none" ? !picker->cancel() : !picker->answerWithFile(w[1]))
      return fail(n, picker->lastMessage());
    // The answer reaches the main thread at the next frame; the picture's file is written beside it.
    for (int i = 0; i < kPickFrames && (picker->isOpen() || TarrowSolitaire::pictureSavePending()); ++i) {
      // Goes on until the picker has closed and the picture is saved, for at most 5000 rounds.
      // Giving up after that does not fail the command.
      step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A message left at this point is only passed on; the script continues.
    if (!picker->lastMessage().empty()) err_ << "script line " << n << ": " << picker->lastMessage() << '\n';
    step(1);
    return true;
  }
  // Null both when there is no menu controller and when it shows nothing, so one test covers the
  // two commands below.
  eng::Node* root = menus ? menus->visibleRoot() : nullptr;
  if (!root) return fail(n, "no menu or dialog is shown");
  if (cmd == "widget") {
    if (w.size() != 2) return fail(n, "usage: widget NAME");
    eng::ui::Widget* widget = menu_probe::touchableWidget(root, w[1], menus->selectedRowNode());
    if (!widget) return fail(n, "no widget '" + w[1] + "' can be touched");
    tap(toTable(menu_probe::centreOf(widget)));
    return true;
  }
  int row = 0;
  eng::ui::ListView* list = menus->visibleList();
  if (w.size() != 2 || !integer(w[1], 0, kMaxFrames, row)) return fail(n, "usage: select ROW");
  if (!menu_probe::bringRowIntoView(list, row)) return fail(n, "the list shown has no row " + w[1]);
  // The frame lets the scrolled list settle before the row's centre is read; a point taken earlier
  // could be where the row used to be.
  step(1);
  tap(toTable(menu_probe::centreOf(list->getItem(row))));
  return true;
}

bool ScriptRunner::printMenus(const std::string& key) {
  if (key == "menu") {
    MenuController* menus = TarrowSolitaire::instance()->getMenuController();
    out_ << (menus ? menus->pickerNames() : "") << '\n';
  } else if (key == "prefs") {
    // Prints one unbroken string of digits in which the character at index i is preference number
    // i.
    for (int i = 0; i < kPreferenceCount; ++i)
      out_ << (TarrowSolitaire::pref_getPreference(static_cast<TWPrefernce>(i)) ? '1' : '0');
    out_ << '\n';
  } else {
    // The key is "wallpaper" here, as print passes on just three keys and the other two are
    // handled above.
    out_ << StatTracking::getStat(statWallpaper) << '\n';
  }
  out_.flush();
  return true;
}

// Every card on the table with the frame it shows and where it is drawn, then the menu bar's rectangle.
void ScriptRunner::printCards() {
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    for (Card* card : heldCards(holder)) {
      // Starts the card's line with its holder's number, its serial, 1 for face up or 0 for face
      // down, and the frame's name; the rectangle follows as x, y, width and height.
      out_ << i << ' ' << card->getSerialNumber() << ' ' << (card->isFaceUp() ? 1 : 0) << ' '
           << shownFrameName(card) << ' ';
      // A deck keeps only its top cards in the scene; the others lie hidden in its own place.
      writeRect(out_, tableRect(card->getParent() ? static_cast<eng::Node*>(card) : holder));
      out_ << '\n';
    }
  }
  TarrowSolitaire* table = TarrowSolitaire::instance();
  // The last line is written in both cases, "bar none" standing for a missing or hidden bar, so a
  // reader can take it as the end of the list.
  MenuBit* bar = table->barPiece(TarrowSolitaire::BarPiece::kBackground);
  if (bar && bar->isVisible()) {
    out_ << "bar ";
    writeRect(out_, tableRect(bar));
    out_ << '\n';
  } else {
    out_ << "bar none\n";
  }
  out_.flush();
}
