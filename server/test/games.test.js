'use strict';

const test = require('node:test');
const assert = require('node:assert');
const games = require('../games.js');

function deal(cards, record = (i) => `-00-${String((i % 52) + 1).padStart(3, '0')}-0`) {
  let d = '-9';
  for (let i = 0; i < cards; i++) d += record(i);
  return d;
}

test('53 games are served, each under its own class', () => {
  assert.strictEqual(games.SERVED.length, 53);
  assert.ok(!games.SERVED.includes(45));
  assert.strictEqual(new Set(games.SERVED.map(games.className)).size, 53);
  assert.strictEqual(games.className(8), 'winnable40');
  assert.strictEqual(games.className(53), 'winnable48');
});

test('a deal fits only its game, in the state-string grammar', () => {
  const rows = [
    [deal(52), 0, true],
    [deal(104), 4, true],
    [deal(48), 21, true],
    [deal(52), 4, false],
    [deal(104), 0, false],
    [deal(52), 45, false],
    [deal(52), 54, false],
    [deal(52).slice(0, -1), 0, false],
    [deal(52, () => '-00-000-0'), 0, false],
    [deal(52, () => '-00-053-0'), 0, false],
    [deal(52, () => '-00-001-2'), 0, false],
    [deal(52, () => '-0a-001-0'), 0, false],
    ['x' + deal(52).slice(1), 0, false],
    [null, 0, false],
  ];
  for (const [d, g, fits] of rows) assert.strictEqual(games.dealFitsGame(d, g), fits, `${g}: ${String(d).slice(0, 20)}`);
});
