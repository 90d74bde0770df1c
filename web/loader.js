// Starts the game in the page: the saved settings come back from the browser's storage and the
// resources the first table needs are fetched before the program runs.
(function () {
  'use strict';
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const started = performance.now();

  // The canvas starts at the window's size in CSS pixels: one table point each.
  function fitCanvas() {
    canvas.width = window.innerWidth;
    canvas.height = window.innerHeight;
  }
  fitCanvas();

  // Fetches the files listed in resources.txt (one path a line, relative to resources/) into /resources.
  async function loadResources() {
    const list = await (await fetch('resources.txt')).text();
    const files = list.split('\n').map((l) => l.trim()).filter((l) => l.length > 0);
    const made = new Set();
    const mkdirs = (path) => {
      const parts = path.split('/');
      let dir = '';
      for (let i = 0; i < parts.length - 1; i++) {
        dir += '/' + parts[i];
        if (!made.has(dir)) {
          try { FS.mkdir(dir); } catch (e) { /* exists */ }
          made.add(dir);
        }
      }
    };
    await Promise.all(files.map(async (name) => {
      const reply = await fetch('resources/' + name);
      if (!reply.ok) throw new Error('resource ' + name + ': HTTP ' + reply.status);
      const bytes = new Uint8Array(await reply.arrayBuffer());
      mkdirs('resources/' + name);
      FS.writeFile('/resources/' + name, bytes);
    }));
  }

  window.Module = {
    canvas: canvas,
    arguments: ['--data-dir', '/data', '--size', String(canvas.width) + 'x' + String(canvas.height)],
    preRun: [function () {
      // The engine opens a window only where a video driver is named or a display is set.
      ENV.SDL_VIDEODRIVER = 'emscripten';
      // Settings live on IndexedDB: read back before the program starts, copied after each save.
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('tarrow-storage');
      FS.syncfs(true, (error) => {
        if (error) console.error('reading the browser storage failed: ' + error);
        Module.removeRunDependency('tarrow-storage');
      });
      Module.addRunDependency('tarrow-resources');
      loadResources().then(() => Module.removeRunDependency('tarrow-resources'), (error) => {
        status.textContent = 'The cards could not be loaded: ' + error.message;
        console.error(error);
      });
    }],
    onRuntimeInitialized: function () {
      status.style.display = 'none';
      window.tarrowStartupMs = performance.now() - started;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // The test hook: runs --script command lines between two frames and returns what they printed.
  window.tarrowScript = function (text) {
    const size = lengthBytesUTF8(text) + 1;
    const ptr = Module._malloc(size);
    stringToUTF8(text, ptr, size);
    try {
      return UTF8ToString(Module._tarrow_script(ptr));
    } finally {
      Module._free(ptr);
    }
  };

  // Later sizes: SDL follows the browser window itself (the window is resizable) and the table is
  // laid out again as for a resized desktop window.
})();
