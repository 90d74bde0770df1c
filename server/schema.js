// The classes the server holds, with their permissions: the public (the application id alone) may
// read them and do nothing else; the system classes are closed to it entirely.
'use strict';

const games = require('./games.js');

const READ_ONLY = {
  find: { '*': true },
  get: { '*': true },
  count: { '*': true },
  create: {},
  update: {},
  delete: {},
  addField: {},
  protectedFields: { '*': [] },
};
const CLOSED = {
  find: {},
  get: {},
  count: {},
  create: {},
  update: {},
  delete: {},
  addField: {},
  protectedFields: { '*': [] },
};

const gameWin = { type: 'Object' };

function definitions() {
  const defs = [
    {
      className: 'dailyChallenge2',
      fields: {
        day: { type: 'String' },
        slot: { type: 'Number' },
        difficulty: { type: 'String' },
        gameNumber: { type: 'Number' },
        gameMoves: { type: 'Number' },
        gameScore: { type: 'Number' },
        gameWin,
      },
      indexes: { day_slot: { day: 1, slot: 1 } },
      classLevelPermissions: READ_ONLY,
    },
    {
      className: 'winnableCounts',
      fields: Object.fromEntries(games.SERVED.map((g) => [games.className(g), { type: 'Number' }])),
      classLevelPermissions: READ_ONLY,
    },
  ];
  for (const g of games.SERVED) {
    defs.push({
      className: games.className(g),
      fields: {
        gameNumber: { type: 'Number' },
        position: { type: 'Number' },
        gameMoves: { type: 'Number' },
        gameScore: { type: 'Number' },
        gameWin,
      },
      indexes: { position_1: { position: 1 } },
      classLevelPermissions: READ_ONLY,
    });
  }
  for (const className of ['_User', '_Role', '_Installation', '_Session']) {
    defs.push({ className, classLevelPermissions: CLOSED });
  }
  return defs;
}

module.exports = { definitions, READ_ONLY, CLOSED };
