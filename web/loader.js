// Starts the game in the page: the saved settings come back from the browser's storage and the
// resources the first table needs are fetched before the program runs; the rest follow while it plays.
(function () {
  'use strict';
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const started = performance.now();
  const query = new URLSearchParams(location.search);

  // The canvas starts at the window's size in CSS pixels: one table point each.
  function fitCanvas() {
    canvas.width = window.innerWidth;
    canvas.height = window.innerHeight;
  }
  fitCanvas();

  // What the page knows of its resources, for the player's comfort and for the tests:
  //   opened  every resource the program opened, in order (paths below /resources/)
  //   missed  sheets it would have drawn before they had arrived (it drew them when they did)
  //   early   files it failed to open because they had not arrived (the first list lacks them)
  //   absent  files it tried to open that the page does not have
  //   pending how many of the later files are still on their way; laterMs when the last arrived
  //   failed  later files that could not be fetched
  //   atStart the opened and missed lists when the first table had been drawn
  const resources = { opened: [], missed: [], early: [], absent: [], pending: 0, laterMs: null, failed: [] };
  window.tarrowResources = resources;

  const waiting = new Set();  // later files not arrived yet
  let writing = false;  // the page's own writes are not the program's opens
  const made = new Set();
  function mkdirs(path) {
    const parts = path.split('/');
    let dir = '';
    for (let i = 0; i < parts.length - 1; i++) {
      dir += '/' + parts[i];
      if (!made.has(dir)) {
        try { FS.mkdir(dir); } catch (e) { /* exists */ }
        made.add(dir);
      }
    }
  }

  async function fileList(name) {
    const reply = await fetch(name);
    if (!reply.ok) throw new Error(name + ': HTTP ' + reply.status);
    return (await reply.text()).split('\n').map((l) => l.trim()).filter((l) => l.length > 0);
  }

  // Fetches one file below resources/ into /resources. The whole file is written at once, between
  // two steps of the program, so the program never sees a part of it.
  async function fetchResource(name) {
    const reply = await fetch('resources/' + encodeURI(name));
    if (!reply.ok) throw new Error('resource ' + name + ': HTTP ' + reply.status);
    const bytes = new Uint8Array(await reply.arrayBuffer());
    mkdirs('resources/' + name);
    writing = true;
    try {
      FS.writeFile('/resources/' + name, bytes);
    } finally {
      writing = false;
    }
  }

  // The files of the first table, all at once; the names of the rest, so that the program can hear
  // which are still to come.
  const queue = [];
  async function loadFirst() {
    const [files, later] = await Promise.all([fileList('resources-first.txt'), fileList('resources-later.txt')]);
    for (const name of later) {
      queue.push(name);
      waiting.add(name);
    }
    resources.pending = waiting.size;
    await Promise.all(files.map(fetchResource));
  }

  // The rest, a few at a time in the listed order (menus before wallpapers and other card sets), so
  // that what the player is likely to open next comes first. A sheet the program asks for while it is
  // still on its way goes to the front of the queue (the program draws it once it has arrived). A
  // file that cannot be fetched is reported and left out; the program then shows what it shows for a
  // missing picture.
  // The program finds a name as its file does (engine/src/file_utils.cpp): through its search folders
  // (table/table_layer.cpp), and an image of another kind ("x.pkm", "x.pvr.ccz") as "x.png".
  const searchFolders = ['', 'atlases/', 'particles/', 'rules/', 'res/'];
  function pending(path, toDraw) {
    const given = path.startsWith('/resources/') ? path.slice(11) : path;
    const slash = given.lastIndexOf('/');
    const dot = given.indexOf('.', slash + 1);
    const names = dot > 0 && !given.endsWith('.png') ? [given, given.slice(0, dot) + '.png'] : [given];
    let name;
    for (const n of names) {
      name = name || searchFolders.map((folder) => folder + n).find((f) => waiting.has(f));
    }
    if (!name) return 0;
    if (toDraw && !resources.missed.includes(name)) resources.missed.push(name);
    const at = queue.indexOf(name);
    if (at > 0) queue.unshift(queue.splice(at, 1)[0]);
    return 1;
  }

  async function loadLater() {
    const worker = async () => {
      while (queue.length > 0) {
        const name = queue.shift();
        try {
          await fetchResource(name);
        } catch (error) {
          resources.failed.push(name);
          console.error(error.message);
        }
        waiting.delete(name);
        resources.pending = waiting.size;
        Module._tarrow_wake();
      }
    };
    await Promise.all([worker(), worker(), worker(), worker()]);
    resources.laterMs = performance.now() - started;
  }

  // Notes the resources the program opens, and those it wanted before they were there.
  function watchOpens() {
    const open = FS.open;
    const seen = new Set();
    FS.open = function (path) {
      const name = !writing && typeof path === 'string' && path.startsWith('/resources/') ? path.slice(11) : null;
      try {
        const stream = open.apply(this, arguments);
        if (name && !seen.has(name)) {
          seen.add(name);
          resources.opened.push(name);
        }
        return stream;
      } catch (error) {
        if (name) {
          const list = waiting.has(name) ? resources.early : resources.absent;
          if (!list.includes(name)) list.push(name);
        }
        throw error;
      }
    };
  }

  const args = ['--data-dir', '/data', '--size', String(canvas.width) + 'x' + String(canvas.height)];
  // ?server=URL asks another challenge server (it must answer this page's origin).
  if (query.get('server')) args.push('--server', query.get('server'));

  window.Module = {
    canvas: canvas,
    arguments: args,
    tarrowPending: pending,  // asked by the program (engine/src/web_platform.cpp)
    preRun: [function () {
      // The engine opens a window only where a video driver is named or a display is set.
      ENV.SDL_VIDEODRIVER = 'emscripten';
      watchOpens();
      // Settings live on IndexedDB: read back before the program starts, copied after each save.
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('tarrow-storage');
      FS.syncfs(true, (error) => {
        if (error) console.error('reading the browser storage failed: ' + error);
        Module.removeRunDependency('tarrow-storage');
      });
      Module.addRunDependency('tarrow-resources');
      loadFirst().then(() => Module.removeRunDependency('tarrow-resources'), (error) => {
        status.textContent = 'The cards could not be loaded: ' + error.message;
        console.error(error);
      });
    }],
    onRuntimeInitialized: function () {
      status.style.display = 'none';
    },
    postRun: [function () {
      // main has drawn the first table and handed its loop to the browser.
      window.tarrowStartupMs = performance.now() - started;
      resources.atStart = { opened: resources.opened.slice(), missed: resources.missed.slice() };
      loadLater().catch((error) => console.error(error));
    }],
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
      Module._tarrow_wake();
    }
  };

  // Later sizes: SDL follows the browser window itself (the window is resizable) and the table is
  // laid out again as for a resized desktop window.
})();
