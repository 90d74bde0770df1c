// What the page needs of the browser beside drawing and input.
#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/node.h"
#include "internal.h"

namespace eng {

// The page mounts its data folder on IndexedDB before the program starts (web/loader.js). One
// copy runs at a time; a request made while one runs is done when it finishes, so the last flush
// always reaches the browser's storage.
// clang-format off
void syncPersistentFiles() {
  EM_ASM({
    if (typeof FS === 'undefined' || typeof IDBFS === 'undefined') return;
    const state = Module.tarrowSync || (Module.tarrowSync = {running: false, again: false, count: 0});
    const start = () => {
      state.running = true;
      state.again = false;
      FS.syncfs(false, (error) => {
        state.running = false;
        if (error) console.error('saving to the browser storage failed: ' + error);
        else state.count++;
        if (state.again) start();
      });
    };
    if (state.running) state.again = true;
    else start();
  });
}

// web/loader.js keeps the files still on their way; none while the page has not said.
EM_JS(int, tarrowPendingInPage, (const char* path, int toDraw), {
  const pending = Module.tarrowPending;
  return pending ? pending(UTF8ToString(path), toDraw !== 0) : 0;
});
// clang-format on

bool webResourcePending(const std::string& path, bool toDraw) {
  return tarrowPendingInPage(path.c_str(), toDraw ? 1 : 0) != 0;
}

namespace {
bool loopAsleep = false;
unsigned loopSleeps = 0;  // tells a stale timeout from the one of the current sleep

void wakeAfter(void* sleep) {
  if (loopAsleep && reinterpret_cast<std::uintptr_t>(sleep) == loopSleeps) wakeWebLoop();
}

int wakeOnEvent(void*, SDL_Event*) {
  wakeWebLoop();
  return 0;
}
}  // namespace

void sleepWebLoop(double seconds) {
  static const bool watching = (SDL_AddEventWatch(wakeOnEvent, nullptr), true);
  (void)watching;
  if (loopAsleep) return;
  loopAsleep = true;
  ++loopSleeps;
  emscripten_pause_main_loop();
  emscripten_async_call(wakeAfter, reinterpret_cast<void*>(static_cast<std::uintptr_t>(loopSleeps)),
                        static_cast<int>(seconds * 1000) + 1);
}

void wakeWebLoop() {
  if (!loopAsleep) return;
  loopAsleep = false;
  emscripten_resume_main_loop();
}

namespace {
// How often a request waiting for a resource looks whether it has arrived, in milliseconds.
constexpr int kArrivalPollMs = 50;

struct Waiting {
  std::string path;
  std::function<void()> work;
};

void runLater(void* arg) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(arg));
  (*work)();
  wakeWebLoop();
}

void lookForArrival(void* arg) {
  std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(arg));
  if (webResourcePending(waiting->path, false)) {
    emscripten_async_call(lookForArrival, waiting.release(), kArrivalPollMs);
    return;
  }
  waiting->work();
  wakeWebLoop();
}
}  // namespace

void webLater(std::function<void()> work) {
  emscripten_async_call(runLater, new std::function<void()>(std::move(work)), 0);
}

void webWhenArrived(const std::string& path, std::function<void()> work) {
  emscripten_async_call(lookForArrival, new Waiting{path, std::move(work)}, kArrivalPollMs);
}

}  // namespace eng

// The page calls this when something the program shows changed outside its loop (a file fetched
// after the start has arrived, a test's script has run): the next step draws it.
extern "C" EMSCRIPTEN_KEEPALIVE void tarrow_wake() {
  eng::markFrameChanged();
  eng::wakeWebLoop();
}
#endif
