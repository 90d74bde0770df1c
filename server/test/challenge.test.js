'use strict';

const test = require('node:test');
const assert = require('node:assert');
const challenge = require('../cloud/challenge.js');

test('the day is the UTC date', () => {
  assert.strictEqual(challenge.dayOf(new Date('2026-03-01T23:59:59.999Z')), '2026-03-01');
  assert.strictEqual(challenge.dayOf(new Date('2026-03-02T00:00:00Z')), '2026-03-02');
  // Late evening west of UTC is already the next day in UTC, and so for the challenge.
  assert.strictEqual(challenge.dayOf(new Date('2026-03-01T23:30:00-10:00')), '2026-03-02');
});

test('the timer fires one second after the next UTC midnight', () => {
  const rows = [
    ['2026-12-24T16:00:00Z', 8 * 3600 * 1000 + 1000],
    ['2026-12-31T23:59:59Z', 2000],
    ['2027-02-28T00:00:00Z', 24 * 3600 * 1000 + 1000],
    ['2028-02-28T12:00:00Z', 12 * 3600 * 1000 + 1000],
  ];
  for (const [at, ms] of rows) assert.strictEqual(challenge.msToNextUtcMidnight(new Date(at)), ms, at);
});
