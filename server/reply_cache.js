// A short-lived cache of the public read replies. Everything the game reads changes at most once a day
// (a new challenge) or when the collections are seeded, yet every read through Parse Server costs a
// trigger and a database query; a few seconds of caching carry the daily rush at start-up. Only the
// exact paths the game sends are cached, the number of entries is bounded, and every write that passes
// the master-key gate empties the cache (so do the in-process publications).
'use strict';

const CACHED_PATH = /^\/classes\/(dailyChallenge2|winnableCounts|winnable\d{1,3}\?skip=\d{1,9}&limit=1)$/;
// While one request for a key is being answered by Parse, the others for that key wait for its reply
// instead of all querying the database at once (the cache expires for everybody at the same moment).
// Headers that belong to one reply only.
const OWN_HEADERS = new Set(['date', 'connection', 'content-length', 'keep-alive', 'transfer-encoding', 'etag',
  'x-request-id']);

function replyCache({ seconds = 5, maxEntries = 20000, dayOf }) {
  const entries = new Map();
  // key -> the requests waiting for the reply being made.
  const pending = new Map();

  function clear() {
    entries.clear();
  }

  function send(res, entry) {
    res.set(entry.headers);
    res.set('X-Reply-Cache', 'hit');
    res.status(200).type('application/json').send(entry.body);
  }

  function middleware(req, res, next) {
    if (req.method !== 'GET' || req.get('X-Parse-Master-Key') || req.get('X-Parse-Session-Token') ||
      !CACHED_PATH.test(req.url)) {
      return next();
    }
    // The day is part of the key, so a reply of yesterday's challenge is never served after midnight.
    const key = [dayOf(), req.get('X-Parse-Application-Id') || '', req.get('Origin') || '', req.url].join('\n');
    const hit = entries.get(key);
    const now = Date.now();
    if (hit && hit.until > now) {
      send(res, hit);
      return undefined;
    }
    if (hit) entries.delete(key);
    const waiting = pending.get(key);
    if (waiting) {
      waiting.push({ res, next });
      return undefined;
    }
    pending.set(key, []);
    let entry = null;
    const json = res.json.bind(res);
    res.json = (value) => {
      if (res.statusCode === 200) {
        const headers = {};
        for (const [name, v] of Object.entries(res.getHeaders())) if (!OWN_HEADERS.has(name)) headers[name] = v;
        if (entries.size >= maxEntries) entries.delete(entries.keys().next().value);
        entry = { until: now + seconds * 1000, body: JSON.stringify(value), headers };
        entries.set(key, entry);
      }
      return json(value);
    };
    // However the first reply ends, the waiters get it, or go to Parse themselves when it failed.
    const release = () => {
      const waiters = pending.get(key) || [];
      pending.delete(key);
      for (const w of waiters) {
        if (entry) send(w.res, entry);
        else w.next();
      }
    };
    res.once('finish', release);
    res.once('close', release);
    return next();
  }

  return { middleware, clear, size: () => entries.size };
}

module.exports = { replyCache, CACHED_PATH };
