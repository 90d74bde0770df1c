// The games the challenge server serves: the server number of each catalogue index (999: not served)
// and the cards of a fresh deal, so that seeding can refuse a deal that does not fit its game.
'use strict';

const SERVER_NUMBER = [
  0, 1, 2, 3, 4, 5, 6, 7, 40, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 39, 19, 20, 21, 38, 22, 23, 24,
  25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 41, 63, 64, 65, 66, 999, 55, 56, 57, 58, 43, 68, 33, 48,
];
const NOT_SERVED = 999;
const TWO_DECKS = new Set([4, 5, 6, 7, 8, 12, 13, 14, 15, 26, 41, 42, 43, 44, 50]);
const NO_ACES = new Set([21, 22]);

function cardsForGame(catalogue) {
  if (!Number.isInteger(catalogue) || catalogue < 0 || catalogue >= SERVER_NUMBER.length) return 0;
  if (SERVER_NUMBER[catalogue] === NOT_SERVED) return 0;
  if (TWO_DECKS.has(catalogue)) return 104;
  if (NO_ACES.has(catalogue)) return 48;
  return 52;
}

// "-" and the redeal digit, then holder, serial 001 to 052 and face flag per card.
const DEAL_PATTERN = /^-\d(-\d\d-(00[1-9]|0[1-4]\d|05[0-2])-[01])+$/;

function dealFitsGame(deal, catalogue) {
  const cards = cardsForGame(catalogue);
  return cards > 0 && typeof deal === 'string' && deal.length === 2 + 9 * cards && DEAL_PATTERN.test(deal);
}

// Catalogue indexes of the served games, in catalogue order.
const SERVED = SERVER_NUMBER.map((n, i) => (n === NOT_SERVED ? -1 : i)).filter((i) => i >= 0);

function className(catalogue) {
  return `winnable${SERVER_NUMBER[catalogue]}`;
}

module.exports = { SERVER_NUMBER, NOT_SERVED, SERVED, cardsForGame, dealFitsGame, className };
