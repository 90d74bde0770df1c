// What the page needs of the browser beside drawing and input.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "internal.h"

namespace eng {

// The page mounts its data folder on IndexedDB before the program starts (web/index.html). One
// copy runs at a time; a request made while one runs is done when it finishes, so the last flush
// always reaches the browser's storage.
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

}  // namespace eng
#endif
