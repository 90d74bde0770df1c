// Fills the winnable collections from JSON lines ({"game", "deal", "moves", "score", "script"} per
// line, one proven-winnable deal each, game being the catalogue index), writes the counts and publishes
// the day's challenge. Usage: node seed.js BASE APP_ID MASTER_KEY_FILE LINES_FILE
'use strict';

const fs = require('fs');
const zlib = require('zlib');
const games = require('./games.js');

const BATCH = 50;

async function main() {
  const [base, appId, keyFile, linesFile] = process.argv.slice(2);
  if (!linesFile) throw new Error('usage: node seed.js BASE APP_ID MASTER_KEY_FILE LINES_FILE');
  const masterKey = fs.readFileSync(keyFile, 'utf8').trim();
  const headers = {
    'X-Parse-Application-Id': appId,
    'X-Parse-Master-Key': masterKey,
    'Content-Type': 'application/json',
  };
  async function call(method, path, body) {
    const r = await fetch(`${base}/parse${path}`, { method, headers, body: body && JSON.stringify(body) });
    const text = await r.text();
    if (!r.ok) throw new Error(`${method} ${path}: ${r.status} ${text.slice(0, 200)}`);
    return text ? JSON.parse(text) : {};
  }

  const perGame = new Map(games.SERVED.map((g) => [g, []]));
  let refused = 0;
  const lines = fs.readFileSync(linesFile, 'utf8').split('\n');
  for (const [n, line] of lines.entries()) {
    if (!line.trim()) continue;
    let r;
    try {
      r = JSON.parse(line);
    } catch {
      r = null;
    }
    const good = r && perGame.has(r.game) && games.dealFitsGame(r.deal, r.game) && Number.isInteger(r.moves) &&
      r.moves > 0 && Number.isInteger(r.score);
    if (!good) {
      console.error(`line ${n + 1}: not a deal of a served game, left out`);
      refused++;
      continue;
    }
    perGame.get(r.game).push(r);
  }

  let total = 0;
  const counts = {};
  for (const [g, records] of perGame) {
    const className = games.className(g);
    await call('DELETE', `/purge/${className}`);
    for (let i = 0; i < records.length; i += BATCH) {
      const requests = records.slice(i, i + BATCH).map((r, k) => ({
        method: 'POST',
        path: `/parse/classes/${className}`,
        body: {
          gameNumber: games.SERVER_NUMBER[g],
          position: i + k,
          gameMoves: r.moves,
          gameScore: r.score,
          gameWin: { base64: zlib.gzipSync(Buffer.from(r.deal, 'ascii')).toString('base64') },
        },
      }));
      const results = await call('POST', '/batch', { requests });
      const failed = results.filter((x) => !x.success);
      if (failed.length) throw new Error(`${className}: ${JSON.stringify(failed[0]).slice(0, 200)}`);
    }
    counts[className] = records.length;
    total += records.length;
  }
  await call('DELETE', '/purge/winnableCounts');
  await call('POST', '/classes/winnableCounts', counts);
  const published = await call('POST', '/functions/publishChallenge', { replace: true });
  const served = Object.values(counts).filter((c) => c > 0).length;
  console.log(`seeded ${total} deals of ${served} games (${refused} lines refused); ` +
    `challenge ${published.result.day}: ${published.result.objectIds.length} deals`);
}

main().catch((e) => {
  console.error(`seed: ${e.message}`);
  process.exit(1);
});
