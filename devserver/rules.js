'use strict';
// Board rules the match server checks moves against: 52-square shared track,
// route positions 0 (yard) .. 57 (home), seats 13 squares apart.

const END_POS = 57;
const LAST_TRACK_POS = 51;
const TOTAL_GLOBAL_POS = 52;
const STOP_POINTS = new Set([1, 9, 14, 22, 27, 35, 40, 48]);

// Where each entry of the player list sits on the board. Two players face each
// other; with three, the fourth corner stays empty after the last player.
const BOARD_SEATS = { 2: [0, 2], 3: [0, 1, 2], 4: [0, 1, 2, 3] };

function boardSeats(playerCount) {
  return BOARD_SEATS[playerCount] || BOARD_SEATS[4];
}

function isStopPoint(pos) {
  return pos > LAST_TRACK_POS || STOP_POINTS.has(pos);
}

// Shared-track square 1..52 of a route position, -1 off the track.
function globalPos(pos, boardSeat) {
  if (pos < 1 || pos > LAST_TRACK_POS) return -1;
  const g = pos + 13 * boardSeat;
  return g > TOTAL_GLOBAL_POS ? g - TOTAL_GLOBAL_POS : g;
}

function isMovable(pos, dice) {
  if (dice === 6) return pos <= LAST_TRACK_POS;
  return pos > 0 && pos + dice <= END_POS;
}

function movableTokens(tokens, dice) {
  const out = [];
  tokens.forEach((pos, i) => { if (isMovable(pos, dice)) out.push(i); });
  return out;
}

// Moves token `tokenIndex` of `seatIdx` by `dice` in place.
// seats: [{ tokens: [4 positions], boardSeat, active }]
// Returns null when the move is not allowed, else { from, to, captured, home }.
function applyMove(seats, seatIdx, tokenIndex, dice) {
  const seat = seats[seatIdx];
  if (!seat || !Number.isInteger(tokenIndex) || tokenIndex < 0 || tokenIndex > 3) return null;
  const from = seat.tokens[tokenIndex];
  if (!isMovable(from, dice)) return null;
  const to = from === 0 ? 1 : from + dice;
  seat.tokens[tokenIndex] = to;
  const captured = [];
  if (to <= LAST_TRACK_POS && !isStopPoint(to)) {
    const g = globalPos(to, seat.boardSeat);
    seats.forEach((other, oi) => {
      if (oi === seatIdx || !other.active) return;
      other.tokens.forEach((p, ti) => {
        if (globalPos(p, other.boardSeat) === g) {
          other.tokens[ti] = 0;
          captured.push({ seat: oi, token: ti, from: p });
        }
      });
    });
  }
  return { from, to, captured, home: to === END_POS };
}

function hasWon(tokens, quick) {
  return quick ? tokens.some((p) => p === END_POS) : tokens.every((p) => p === END_POS);
}

module.exports = {
  END_POS, LAST_TRACK_POS, STOP_POINTS, boardSeats, isStopPoint, globalPos,
  isMovable, movableTokens, applyMove, hasWon,
};
