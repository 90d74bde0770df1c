'use strict';

const test = require('node:test');
const assert = require('node:assert');
const express = require('express');
const { replyCache } = require('../reply_cache.js');

// A stand-in for Parse behind the cache: counts the requests it answers, answers slowly when asked.
async function withServer(options, body, slowMs = 0) {
  const cache = replyCache({ seconds: 5, dayOf: () => '2026-01-01', ...options });
  const calls = { n: 0 };
  const inner = express();
  inner.get('/classes/:name', async (req, res) => {
    calls.n++;
    if (slowMs) await new Promise((r) => setTimeout(r, slowMs));
    res.status(req.params.name === 'broken' ? 500 : 200);
    res.json({ results: [{ n: calls.n }] });
  });
  const app = express();
  app.use('/parse', cache.middleware, inner);
  const server = await new Promise((resolve) => {
    const s = app.listen(0, '127.0.0.1', () => resolve(s));
  });
  const base = `http://127.0.0.1:${server.address().port}/parse`;
  const get = async (path, headers = {}) => {
    const r = await fetch(base + path, { headers: { 'X-Parse-Application-Id': 'app', ...headers } });
    return { status: r.status, body: await r.json(), hit: r.headers.get('x-reply-cache') === 'hit' };
  };
  try {
    await body({ get, calls, cache });
  } finally {
    server.close();
  }
}

test('the exact game paths are cached; others and master-key reads are not', () =>
  withServer({}, async ({ get, calls }) => {
    for (const path of ['/classes/dailyChallenge2', '/classes/winnableCounts', '/classes/winnable40?skip=3&limit=1']) {
      const first = await get(path);
      const second = await get(path);
      assert.ok(!first.hit && second.hit, path);
      assert.deepStrictEqual(second.body, first.body, path);
    }
    assert.strictEqual(calls.n, 3);
    for (const path of ['/classes/winnable40?skip=3', '/classes/Other', '/classes/winnable40?skip=3&limit=1&x=1']) {
      await get(path);
      assert.ok(!(await get(path)).hit, path);
    }
    await get('/classes/dailyChallenge2', { 'X-Parse-Master-Key': 'k' });
    assert.ok(!(await get('/classes/dailyChallenge2', { 'X-Parse-Master-Key': 'k' })).hit);
  }));

test('failures are not cached, and clearing forgets everything', () =>
  withServer({}, async ({ get, calls, cache }) => {
    await get('/classes/broken');
    assert.strictEqual((await get('/classes/broken')).status, 500);
    await get('/classes/winnableCounts');
    cache.clear();
    assert.ok(!(await get('/classes/winnableCounts')).hit);
    assert.strictEqual(calls.n, 4);
  }));

test('the application id and the day are part of the key', () => {
  let day = 'a';
  return withServer({ dayOf: () => day }, async ({ get, calls }) => {
    await get('/classes/dailyChallenge2');
    await get('/classes/dailyChallenge2', { 'X-Parse-Application-Id': 'other' });
    day = 'b';
    await get('/classes/dailyChallenge2');
    assert.strictEqual(calls.n, 3);
  });
});

// Nothing is kept (0 s), so only the sharing of a reply in the making can spare the slow answers.
test('concurrent misses of one path share one answer', () =>
  withServer(
    { seconds: 0 },
    async ({ get, calls }) => {
      const replies = await Promise.all(Array.from({ length: 20 }, () => get('/classes/winnable0?skip=0&limit=1')));
      assert.strictEqual(calls.n, 1);
      for (const r of replies) assert.deepStrictEqual(r.body, replies[0].body);
      await get('/classes/winnable0?skip=0&limit=1');
      assert.strictEqual(calls.n, 2);
    },
    300,
  ));
