#!/usr/bin/env node
// Plays the page in headless Chromium over the DevTools protocol, against build/web served on loopback:
// the first table is drawn from the files fetched first, a card dragged with real mouse events makes a
// move, the game, the statistics and the wallpaper survive a reload, a portrait window rebuilds the
// table, offline a new player gets the built-in deal, the menu opens and picks a game. It prints the
// page weight, the time to the first table and the idle load (reported, not checked).
// Usage: node tests/web/browser_test.js [PAGE_DIR] [--shots DIR]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const WebSocket = require('ws');  // Debian's node-ws (scripts/web.sh test installs it)

const args = process.argv.slice(2);
const pageDir = path.resolve(args.find((a) => !a.startsWith('--')) || path.join(__dirname, '../../build/web'));
const shotsIndex = args.indexOf('--shots');
const shotsDir = shotsIndex >= 0 ? path.resolve(args[shotsIndex + 1]) : fs.mkdtempSync(path.join(os.tmpdir(), 'tarrow-web-shots-'));
fs.mkdirSync(shotsDir, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the page on loopback -------------------------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.txt': 'text/plain', '.json': 'application/json', '.wav': 'audio/wav', '.plist': 'application/xml' };
function startServer() {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    const file = path.join(pageDir, url === '/' ? 'index.html' : url);
    if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- Chromium and the DevTools protocol ----------------------------------------------------------
function findChromium() {
  for (const c of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) if (fs.existsSync(c)) return c;
  throw new Error('chromium is not installed (bash scripts/web.sh test installs it)');
}

async function launchChromium(width, height) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarrow-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile, '--remote-debugging-port=0',
    '--window-size=' + width + ',' + height, '--use-gl=swiftshader', '--enable-unsafe-swiftshader', 'about:blank'];
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  const child = spawn(findChromium(), flags, { stdio: ['ignore', 'ignore', 'pipe'] });
  const wsUrl = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000);
    child.stderr.on('data', (d) => {
      text += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
  });
  return { child, wsUrl, profile };
}

class Cdp {
  constructor(ws) {
    this.ws = ws; this.next = 1; this.waiting = new Map(); this.listeners = [];
    ws.on('message', (data) => {
      const msg = JSON.parse(data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    });
  }
  static connect(url) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
      ws.on('open', () => resolve(new Cdp(ws)));
      ws.on('error', reject);
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.ws.send(JSON.stringify(msg));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
}

// What every page printed on its console.
const allLogs = [];

// One tab with a flat session: every call below goes to it.
async function openPage(cdp, browserContextId) {
  const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank', ...(browserContextId ? { browserContextId } : {}) });
  const { sessionId } = await cdp.send('Target.attachToTarget', { targetId, flatten: true });
  const page = {
    call: (m, p) => cdp.send(m, p, sessionId),
    async eval(expression) {
      const r = await this.call('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error('page: ' + JSON.stringify(r.exceptionDetails).slice(0, 400));
      return r.result.value;
    },
    script(lines) { return this.eval('window.tarrowScript(' + JSON.stringify(lines) + ')'); },
  };
  await page.call('Page.enable');
  await page.call('Runtime.enable');
  cdp.listeners.push((msg) => {
    if (msg.sessionId !== sessionId) return;
    if (msg.method === 'Runtime.consoleAPICalled') allLogs.push(msg.params.args.map((a) => a.value).join(' '));
    if (!process.env.TARROW_WEB_VERBOSE) return;
    if (msg.method === 'Runtime.consoleAPICalled') console.log('  page: ' + msg.params.args.map((a) => a.value).join(' '));
    if (msg.method === 'Runtime.exceptionThrown') console.log('  page exception: ' + ((msg.params.exceptionDetails.exception || {}).description || JSON.stringify(msg.params.exceptionDetails)).slice(0, 3000));
  });
  return page;
}

async function waitFor(page, expression, ms, what) {
  const until = Date.now() + ms;
  let last = '';
  while (Date.now() < until) {
    try { if (await page.eval(expression)) return true; } catch (e) { last = e.message; }
    await sleep(50);
  }
  let seen = '';
  try {
    seen = await page.eval("location.href + ' ' + document.readyState + ' status=' + " +
      "(document.getElementById('status') || {}).textContent + ' startup=' + window.tarrowStartupMs + " +
      "' moves=' + (()=>{ try { const r = window.tarrowScript('print moves'); return typeof r + ':' + String(r); } catch (e) { return 'threw ' + e; } })()");
  } catch (e) { seen = e.message; }
  throw new Error('timed out waiting for ' + what + ' (' + (last || seen) + ')');
}

// --- PNG screenshots -----------------------------------------------------------------------------
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos), type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); colorType = data[9]; }
    if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let add = 0;
      if (f === 1) add = a; else if (f === 2) add = b; else if (f === 3) add = (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * bpp]; out[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = line[x * bpp + 2]; out[(y * width + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  return { width, height, pixel: (x, y) => Array.from(out.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)) };
}

async function screenshot(page, name) {
  const { data } = await page.call('Page.captureScreenshot', { format: 'png' });
  const bytes = Buffer.from(data, 'base64');
  const file = path.join(shotsDir, name + '.png');
  fs.writeFileSync(file, bytes);
  return { file, image: decodePng(bytes) };
}

// "holder serial faceup frame x y w h" lines of `print cards`.
function parseCards(text) {
  return text.split('\n').map((l) => l.trim().split(/\s+/)).filter((w) => w.length === 8 && /^\d+$/.test(w[0]))
    .map((w) => ({ holder: +w[0], serial: +w[1], faceUp: w[2] === '1', frame: w[3], x: +w[4], y: +w[5], w: +w[6], h: +w[7] }));
}

// Mouse events as the browser gets them from a person: a move first (SDL takes a press's place from
// the last move), then press, moves in steps, release. Table points are CSS pixels, y from the bottom.
async function mouseDrag(page, height, from, to) {
  const at = (p) => ({ x: p.x, y: height - p.y });
  const send = (type, p, buttons) => page.call('Input.dispatchMouseEvent',
    { type, ...at(p), button: 'left', buttons, clickCount: type === 'mouseMoved' ? 0 : 1 });
  await send('mouseMoved', from, 0);
  await sleep(30);
  await send('mousePressed', from, 1);
  await sleep(30);
  for (let i = 1; i <= 12; i++) {
    await send('mouseMoved', { x: from.x + (to.x - from.x) * i / 12, y: from.y + (to.y - from.y) * i / 12 }, 1);
    await sleep(16);
  }
  await send('mouseReleased', to, 0);
  await sleep(400);
}

// The share of light, paper-coloured pixels in a card's rectangle (sampled on a grid inside its edges).
function lightShare(image, c, height) {
  let light = 0, all = 0;
  for (let i = 1; i < 10; i++) {
    for (let j = 1; j < 10; j++) {
      const x = Math.round(c.x + (c.w * i) / 10), y = Math.round(height - (c.y + (c.h * j) / 10));
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const p = image.pixel(x, y);
      all++;
      if (p[0] > 200 && p[1] > 200 && p[2] > 190) light++;
    }
  }
  return all ? light / all : 0;
}

// A finger's drag: touch start, moves in steps, end (table points, y from the bottom).
async function touchDrag(page, height, from, to) {
  const send = (type, p) => page.call('Input.dispatchTouchEvent',
    { type, touchPoints: p ? [{ x: p.x, y: height - p.y }] : [] });
  await send('touchStart', from);
  await sleep(30);
  for (let i = 1; i <= 12; i++) {
    await send('touchMove', { x: from.x + (to.x - from.x) * i / 12, y: from.y + (to.y - from.y) * i / 12 });
    await sleep(16);
  }
  await send('touchEnd', null);
  await sleep(400);
}

const centre = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h * 0.75 });

async function loadPage(page, url) {
  const t0 = Date.now();
  await page.call('Page.navigate', { url });
  await waitFor(page, "typeof window.tarrowStartupMs === 'number' && /\\d/.test(window.tarrowScript('print moves'))", 60000, 'the first table');
  return Date.now() - t0;
}

// The store's last flush has reached IndexedDB (engine/src/web_platform.cpp counts the copies).
const stored = "Module.tarrowSync && !Module.tarrowSync.running && !Module.tarrowSync.again && Module.tarrowSync.count > 0";

// Gzipped bytes of the page's files: what comes before the first table, and everything.
function pageWeight() {
  const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, file))).length;
  const list = (name) => fs.readFileSync(path.join(pageDir, name), 'utf8').split('\n').filter((l) => l.trim());
  const shell = ['index.html', 'loader.js', 'tarrow-solitaire.js', 'tarrow-solitaire.wasm', 'resources-first.txt',
    'resources-later.txt'].reduce((n, f) => n + gz(f), 0);
  const first = list('resources-first.txt').reduce((n, f) => n + gz('resources/' + f), 0);
  const later = list('resources-later.txt').reduce((n, f) => n + gz('resources/' + f), 0);
  return { wasm: gz('tarrow-solitaire.wasm'), shell, first, later };
}

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

async function main() {
  const server = await startServer();
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  // No challenge server answers on port 9: the page plays offline.
  const url = base + '?server=http://127.0.0.1:9';
  const W = 1280, H = 800;
  const chrome = await launchChromium(W, H);
  const cdp = await Cdp.connect(chrome.wsUrl);
  try {
    const weight = pageWeight();
    console.log('page weight (gzipped): ' + mb(weight.shell + weight.first) + ' before the first table (program ' +
      mb(weight.wasm) + ' wasm, ' + mb(weight.shell) + ' with the page and script; resources ' + mb(weight.first) +
      '), ' + mb(weight.later) + ' fetched afterwards, ' + mb(weight.shell + weight.first + weight.later) + ' in all');

    const page = await openPage(cdp);
    await page.call('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: false });
    const ms = await loadPage(page, url);
    console.log('time to the first table: ' + ms + ' ms from navigation (' +
      Math.round(await page.eval('window.tarrowStartupMs')) + ' ms from the page script to the loop)');

    // The first table was drawn from the files fetched before the program started.
    const res = (await page.eval('tarrowResources')).atStart;
    const firstFiles = new Set(fs.readFileSync(path.join(pageDir, 'resources-first.txt'), 'utf8').split('\n'));
    const outside = res.opened.filter((f) => !firstFiles.has(f));
    check(res.opened.length > 0 && outside.length === 0 && res.missed.length === 0,
      'the first table needed only the first files (' + res.opened.length + ' opened' +
      (outside.length ? '; also ' + outside.join(', ') : '') + (res.missed.length ? '; waited for ' + res.missed.join(', ') : '') + ')');
    await page.script('frames 10');

    // The first table: face-up cards show their light faces where the table says they are.
    const cards = parseCards(await page.script('print cards'));
    check(cards.length >= 20, 'the first table lists its cards (' + cards.length + ')');
    const shot = await screenshot(page, 'first-table-landscape');
    // The top card of each holder is seen whole; a face is mostly light paper, a back is not.
    const topsOf = (list) => {
      const tops = new Map();
      for (const c of list) tops.set(c.holder, c);
      return [...tops.values()].filter((c) => c.frame !== 'none');
    };
    const drawnAsCards = (image, list, height) => {
      const tops = topsOf(list);
      const up = tops.filter((c) => c.faceUp), down = tops.filter((c) => !c.faceUp);
      const faces = up.filter((c) => lightShare(image, c, height) > 0.5).length;
      const backs = down.filter((c) => lightShare(image, c, height) < 0.5).length;
      return { ok: up.length > 0 && faces === up.length && backs === down.length,
        text: faces + ' of ' + up.length + ' faces mostly light, ' + backs + ' of ' + down.length + ' backs not' };
    };
    const drawn = drawnAsCards(shot.image, cards, H);
    check(drawn.ok, 'the cards are drawn as faces and backs (' + drawn.text + ') in ' + shot.file);
    const table = shot.image.pixel(5, Math.round(H / 2));
    check(!(table[0] > 180 && table[1] > 180 && table[2] > 160), 'the table around the cards is not card-coloured ' + table);

    // A card dragged with mouse events makes a move, then one dragged by a finger: each top face-up
    // card is tried onto each other holder's top card until the move count goes up.
    const dragSomeCard = async (drag) => {
      const before = parseInt(await page.script('print moves'), 10);
      const tops = topsOf(parseCards(await page.script('print cards')));
      for (const from of tops.filter((c) => c.faceUp)) {
        for (const to of tops) {
          if (to.holder === from.holder) continue;
          await drag(page, H, centre(from), centre(to));
          const after = parseInt(await page.script('print moves'), 10);
          if (after > before) return before + ' -> ' + after;
        }
      }
      return null;
    };
    const byMouse = await dragSomeCard(mouseDrag);
    check(byMouse !== null, 'a card dragged with the mouse made a move (moves ' + byMouse + ')');
    const byTouch = await dragSomeCard(touchDrag);
    check(byTouch !== null, 'a card dragged by touch made a move (moves ' + byTouch + ')');
    await page.script('frames 30');
    await screenshot(page, 'mid-game-landscape');

    // The later files arrive while the game plays, and none was wanted before it was there.
    await waitFor(page, 'tarrowResources.pending === 0', 60000, 'the later resources');
    const later = await page.eval('tarrowResources');
    check(later.failed.length === 0 && later.early.length === 0,
      'the later resources arrived (' + Math.round(later.laterMs) + ' ms after the page script started)' +
      (later.early.length ? '; opened before they came: ' + later.early.join(', ') : ''));

    // The animated wallpaper moves once its other sheets have arrived: two looks differ off the cards.
    const onTable = (list, x, y, height) => list.some((c) => x >= c.x && x <= c.x + c.w && height - y >= c.y && height - y <= c.y + c.h);
    const nowCards = parseCards(await page.script('print cards'));
    const lookA = await screenshot(page, 'wallpaper-a');
    await sleep(700);
    const lookB = await screenshot(page, 'wallpaper-b');
    let changed = 0, looked = 0;
    for (let x = 10; x < W; x += 20) {
      for (let y = 10; y < H - 100; y += 20) {
        if (onTable(nowCards, x, y, H)) continue;
        const a = lookA.image.pixel(x, y), b = lookB.image.pixel(x, y);
        looked++;
        if (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 12) changed++;
      }
    }
    check(changed > 20, 'the animated wallpaper moves (' + changed + ' of ' + looked + ' table points changed in 0.7 s)');

    // Idle: nothing moves but the animated wallpaper; the browser's busy time per second of wall time.
    await page.call('Performance.enable');
    const busy = async () => (await page.call('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const b0 = await busy(), t0 = Date.now();
    await sleep(5000);
    const idle = (await busy() - b0) / ((Date.now() - t0) / 1000);
    console.log('idle: the page kept the browser busy ' + (idle * 100).toFixed(1) + '% of the time over 5 s (animated wallpaper)');
    // With a still wallpaper nothing changes at all.
    const still = await page.script('menu\nframes 10\nwidget customizeButton\nframes 10\nselect 3\nframes 5\nwidget okayButton\nframes 30\nprint wallpaper');
    await sleep(1000);
    const b1 = await busy(), t1 = Date.now();
    await sleep(5000);
    const idleStill = (await busy() - b1) / ((Date.now() - t1) / 1000);
    console.log('idle: ' + (idleStill * 100).toFixed(1) + '% with the still wallpaper ' + still.trim());

    // The game and the statistics survive a reload.
    const stateBefore = (await page.script('print state')).trim();
    const statsBefore = (await page.script('print stats')).trim();
    await waitFor(page, stored, 10000, 'the store copied to IndexedDB');
    await loadPage(page, url);
    await page.script('frames 5');
    const stateAfter = (await page.script('print state')).trim();
    const statsAfter = (await page.script('print stats')).trim();
    check(stateAfter === stateBefore && stateAfter.length > 0, 'the game in play survives a reload');
    check(statsAfter === statsBefore && /^starts [1-9]/.test(statsAfter), 'the statistics survive a reload (' + statsAfter + ')');
    // The chosen wallpaper comes back too; its sheet is one of the later files, drawn once it is there.
    check((await page.script('print wallpaper')).trim() === still.trim(), 'the chosen wallpaper survives a reload');
    await waitFor(page, 'tarrowResources.pending === 0', 60000, 'the later resources');
    await page.script('frames 5');
    const back = await screenshot(page, 'reloaded');
    const reloaded = parseCards(await page.script('print cards'));
    let black = 0, seen = 0;
    for (let x = 10; x < W; x += 40) {
      for (let y = 10; y < H - 100; y += 40) {
        if (onTable(reloaded, x, y, H)) continue;
        const p = back.image.pixel(x, y);
        seen++;
        if (p[0] + p[1] + p[2] < 10) black++;
      }
    }
    check(seen > 50 && black < seen * 0.2, 'the wallpaper is drawn after the reload (' + black + ' of ' + seen + ' table points black)');

    // Portrait: the window turned upright rebuilds the table in the new shape.
    const wide = parseCards(await page.script('print cards'));
    await page.call('Emulation.setDeviceMetricsOverride', { width: 450, height: 800, deviceScaleFactor: 1, mobile: false });
    await sleep(800);
    await page.script('frames 10');
    const tallText = await page.script('print cards');
    const tall = parseCards(tallText);
    const right = Math.max(...tall.map((c) => c.x + c.w));
    const bar = /bar (\S+) (\S+) (\S+) (\S+)/.exec(tallText);
    check(tall.length === wide.length && right <= 451 && tall[0].x !== wide[0].x,
      'the portrait table is laid out anew and fits 450 points across (right edge ' + right + ')');
    // The bar spans the window (it may reach a point past each edge).
    check(bar && Math.abs(+bar[3] - 450) <= 4 && +bar[1] >= -2, 'the menu bar spans the portrait window (' +
      (bar ? bar.slice(1).join(' ') : 'none') + ')');
    const tallShot = await screenshot(page, 'mid-game-portrait');
    const tallDrawn = drawnAsCards(tallShot.image, tall, 800);
    check(tallDrawn.ok, 'the portrait table is drawn (' + tallDrawn.text + ') in ' + tallShot.file);
    await page.call('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: false });
    await sleep(800);

    // Offline, two new players get the same first Freecell: the built-in deal, not a shuffle.
    const deals = [];
    for (let i = 0; i < 2; i++) {
      const { browserContextId } = await cdp.send('Target.createBrowserContext');
      const fresh = await openPage(cdp, browserContextId);
      await fresh.call('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: false });
      await loadPage(fresh, url);
      await sleep(1000);  // the refused requests come back
      deals.push({ badge: (await fresh.script('print badge')).trim(), state: (await fresh.script('game 3\nframes 5\nprint state')).trim() });
      await cdp.send('Target.disposeBrowserContext', { browserContextId });
    }
    check(deals.every((d) => d.badge === 'hidden'), 'offline: no challenge is offered (' + deals.map((d) => d.badge) + ')');
    check(deals[0].state.length > 100 && deals[0].state === deals[1].state, 'offline: two new players are dealt the same built-in Freecell');

    // The menu opens, and a game is picked in it (a new player: no game in progress to ask about).
    const { browserContextId } = await cdp.send('Target.createBrowserContext');
    const player = await openPage(cdp, browserContextId);
    await player.call('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: false });
    await loadPage(player, url);
    const gameBefore = (await player.script('print game')).trim();
    const menuOut = await player.script('menu\nframes 30\nprint menu');
    check(menuOut.includes('Beleaguered Castle') && !menuOut.includes('!\n'), 'the menu opens: ' + menuOut.trim().slice(0, 60) + '...');
    await waitFor(player, 'tarrowResources.pending === 0', 60000, 'the later resources');
    await player.script('frames 5');
    await screenshot(player, 'menu');
    const picked = (await player.script('select 3\nframes 10\nwidget playButton\nframes 40\nprint game')).trim();
    check(picked !== gameBefore && /^\d+$/.test(picked), 'the menu\'s fourth row is played (game ' + gameBefore + ' -> ' + picked + ')');
    await screenshot(player, 'picked');
    await cdp.send('Target.disposeBrowserContext', { browserContextId });

    // No picture was missing or undecodable on the way (a file asked for under a name the page did
    // not know as still coming would be).
    const pictures = allLogs.filter((l) => /image file|sprite sheet|could not be/.test(l));
    check(pictures.length === 0, 'the pages reported no missing picture' + (pictures.length ? ': ' + [...new Set(pictures)].join('; ') : ''));
    console.log('screenshots in ' + shotsDir);
  } finally {
    cdp.ws.close();
    const exited = new Promise((r) => chrome.child.once('exit', r));
    chrome.child.kill();
    await Promise.race([exited, sleep(5000)]);
    server.close();
    try { fs.rmSync(chrome.profile, { recursive: true, force: true }); } catch (e) { /* still in use */ }
  }
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
  console.log('all browser checks passed');
}

main().catch((e) => { console.error('browser test: ' + (e.stack || e)); process.exit(1); });
