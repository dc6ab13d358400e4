'use strict';
// Server-side players that fill a table nobody else joins.

const crypto = require('crypto');
const rules = require('./rules');

const NAMES = ['Aarav', 'Meera', 'Kabir', 'Isha', 'Rohan', 'Tara', 'Vikram', 'Anaya', 'Dev', 'Nila', 'Arjun', 'Zoya'];

function makeBot() {
  return {
    userId: `bot-${crypto.randomBytes(5).toString('hex')}`,
    userName: NAMES[crypto.randomInt(NAMES.length)],
  };
}

// Picks the token to move: reach home, capture, open a token, reach a stop
// point, else advance the token furthest along. Returns -1 when none can move.
function chooseMove(seats, seatIdx, dice) {
  const seat = seats[seatIdx];
  let best = -1;
  let bestScore = -Infinity;
  for (const t of rules.movableTokens(seat.tokens, dice)) {
    const trial = seats.map((s) => ({ ...s, tokens: s.tokens.slice() }));
    const r = rules.applyMove(trial, seatIdx, t, dice);
    if (!r) continue;
    let score = r.to;
    if (r.home) score += 200;
    if (r.captured.length) score += 150 + r.captured.length * 10;
    if (r.from === 0) score += 120;
    if (rules.isStopPoint(r.to)) score += 40;
    if (score > bestScore) { bestScore = score; best = t; }
  }
  return best;
}

module.exports = { makeBot, chooseMove };
