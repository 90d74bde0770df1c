// Load figures for the challenge server: the three request kinds the game sends, each for a fixed time
// at a fixed number of connections, on loopback. Prints one line per kind and a JSON summary.
// Usage: node load.js BASE APP_ID [SECONDS] [CONNECTIONS]
'use strict';

const autocannon = require('autocannon');

const [base, appId, seconds = '30', connections = '200'] = process.argv.slice(2);
if (!base || !appId) {
  console.error('usage: node load.js BASE APP_ID [SECONDS] [CONNECTIONS]');
  process.exit(2);
}
const headers = { 'X-Parse-Application-Id': appId, 'Content-Type': 'application/json' };
// The single-deal fetches spread over the games and positions, as many players would.
const SERVED = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
  26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 48, 55, 56, 57, 58, 63, 64, 65, 66, 68];

const kinds = [
  { name: 'dailyChallenge2', requests: [{ method: 'GET', path: '/parse/classes/dailyChallenge2' }] },
  { name: 'winnableCounts', requests: [{ method: 'GET', path: '/parse/classes/winnableCounts' }] },
  {
    name: 'winnable%d?skip=%d&limit=1',
    requests: SERVED.flatMap((n) =>
      [0, 1, 2, 3, 4].map((skip) => ({ method: 'GET', path: `/parse/classes/winnable${n}?skip=${skip}&limit=1` }))),
  },
];

function run(kind) {
  return new Promise((resolve, reject) => {
    autocannon(
      {
        url: base,
        connections: Number(connections),
        duration: Number(seconds),
        headers,
        requests: kind.requests,
        // The load tool's own threads, so that it is not the bottleneck.
        workers: Number(process.env.LOAD_THREADS || 2),
      },
      (err, result) => (err ? reject(err) : resolve(result)),
    );
  });
}

(async () => {
  const summary = [];
  for (const kind of kinds) {
    const r = await run(kind);
    const row = {
      kind: kind.name,
      requestsPerSecond: Math.round(r.requests.average),
      p50ms: r.latency.p50,
      p99ms: r.latency.p99,
      errors: r.errors + r.timeouts + r.non2xx,
      total: r.requests.total,
    };
    summary.push(row);
    console.log(`${row.kind}: ${row.requestsPerSecond} req/s, p50 ${row.p50ms} ms, p99 ${row.p99ms} ms, ` +
      `${row.errors} errors of ${row.total}`);
  }
  console.log(JSON.stringify({ seconds: Number(seconds), connections: Number(connections), summary }));
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
