// Cloud code. The game's paths carry no query for the day's challenge and only skip and limit for a
// single deal, so the order and the selection are fixed here, for every reader that is not the master.
'use strict';

const games = require('../games.js');
const challenge = require('./challenge.js');

Parse.Cloud.beforeFind(challenge.CLASS, (req) => {
  if (req.master) return;
  req.query.equalTo('day', challenge.dayOf());
  req.query.ascending('slot');
  req.query.limit(3);
});

for (const g of games.SERVED) {
  Parse.Cloud.beforeFind(games.className(g), (req) => {
    if (req.master) return;
    req.query.ascending('position');
  });
}

Parse.Cloud.define(
  'publishChallenge',
  async (req) => {
    const day = challenge.dayOf();
    const objects = await challenge.publish(Parse, day, Boolean(req.params.replace));
    return { day, objectIds: objects.map((o) => o.id) };
  },
  { requireMaster: true },
);
