// The day's challenge: three deals of three different games, easy, medium and hard by the length of
// their replayed solutions, each with the solution's move count and score as targets. One set of three
// objects per UTC day; publishing again for the same day replaces them (new objectIds), which tells the
// game that a new challenge has arrived.
'use strict';

const crypto = require('crypto');
const games = require('../games.js');

const CLASS = 'dailyChallenge2';
const DIFFICULTY = ['easy', 'medium', 'hard'];

function dayOf(date = new Date()) {
  return date.toISOString().slice(0, 10);
}

// Time until one second past the next midnight UTC, when the new day's challenge is published.
function msToNextUtcMidnight(now = new Date()) {
  const next = Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate() + 1, 0, 0, 1);
  return next - now.getTime();
}

// A generator of whole numbers below n, fixed by its seed text.
function chooser(seedText) {
  let counter = 0;
  return (n) => {
    const h = crypto.createHash('sha256').update(`${seedText}/${counter++}`).digest();
    return h.readUInt32BE(0) % n;
  };
}

async function todaysChallenge(Parse, day) {
  return new Parse.Query(CLASS).equalTo('day', day).ascending('slot').find({ useMasterKey: true });
}

// Publishes the challenge of `day` unless it exists (or always, with `replace`). Answers the objects,
// or an empty list when fewer than three games hold deals.
async function publish(Parse, day, replace) {
  const existing = await todaysChallenge(Parse, day);
  if (existing.length === 3 && !replace) return existing;
  const counts = await new Parse.Query('winnableCounts').first({ useMasterKey: true });
  if (!counts) return [];
  const candidates = games.SERVED.filter((g) => (counts.get(`winnable${games.SERVER_NUMBER[g]}`) || 0) > 0);
  if (candidates.length < 3) return [];
  // The day fixes the choice; a replacement mixes in fresh randomness so that it differs.
  const pick = chooser(replace ? `${day}/${crypto.randomUUID()}` : day);
  const chosen = [];
  while (chosen.length < 3) {
    const g = candidates[pick(candidates.length)];
    if (!chosen.includes(g)) chosen.push(g);
  }
  const deals = [];
  for (const g of chosen) {
    const count = counts.get(`winnable${games.SERVER_NUMBER[g]}`);
    const deal = await new Parse.Query(games.className(g))
      .equalTo('position', pick(count))
      .first({ useMasterKey: true });
    if (!deal) return [];
    deals.push({ game: g, deal });
  }
  deals.sort((a, b) => a.deal.get('gameMoves') - b.deal.get('gameMoves'));
  const objects = deals.map(({ game, deal }, slot) => {
    const o = new Parse.Object(CLASS);
    o.set({
      day,
      slot,
      difficulty: DIFFICULTY[slot],
      gameNumber: game,
      gameMoves: deal.get('gameMoves'),
      gameScore: deal.get('gameScore'),
      gameWin: deal.get('gameWin'),
    });
    return o;
  });
  // The new objects are saved before the old ones go, so a reader never finds the day empty.
  await Parse.Object.saveAll(objects, { useMasterKey: true });
  if (existing.length) await Parse.Object.destroyAll(existing, { useMasterKey: true });
  return objects;
}

module.exports = { CLASS, dayOf, msToNextUtcMidnight, publish, todaysChallenge };
