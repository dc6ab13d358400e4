'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const rules = require('../rules');
const bots = require('../bots');

test('MovementRuleOpensWithSixAndNeedsTheExactCountHome', () => {
  const cases = [
    [0, 6, true], [0, 5, false], [51, 6, true], [52, 6, false], [52, 5, true], [55, 3, false], [55, 2, true], [57, 1, false], [10, 3, true],
  ];
  for (const [pos, dice, movable] of cases) assert.equal(rules.isMovable(pos, dice), movable, `pos ${pos} dice ${dice}`);
});

test('GlobalPositionWrapsAroundTheTrack', () => {
  const cases = [[14, 3, 1], [39, 1, 52], [1, 0, 1], [0, 2, -1], [52, 0, -1]];
  for (const [pos, boardSeat, g] of cases) assert.equal(rules.globalPos(pos, boardSeat), g);
});

function board(positions, playerCount = positions.length) {
  const seats = rules.boardSeats(playerCount);
  return positions.map((tokens, i) => ({ tokens: tokens.slice(), boardSeat: seats[i], active: true }));
}

test('CaptureSendsEveryOpposingTokenHome', () => {
  // Seat 0 at route 5 moves 2 to route 7 = global 7; seats 1 and 2 stand there.
  const seats = board([[5, 0, 0, 0], [46, 46, 0, 0], [33, 0, 0, 0], [0, 0, 0, 0]]);
  const r = rules.applyMove(seats, 0, 0, 2);
  assert.equal(r.to, 7);
  assert.equal(r.captured.length, 3);
  assert.deepEqual(seats[1].tokens, [0, 0, 0, 0]);
  assert.deepEqual(seats[2].tokens, [0, 0, 0, 0]);
});

test('NoCaptureOnStopPointsOrOwnTokens', () => {
  // Global 14 is seat 1's start square: a stop point.
  const seats = board([[12, 7, 0, 0], [1, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]);
  assert.equal(rules.applyMove(seats, 0, 0, 2).captured.length, 0);
  assert.deepEqual(seats[1].tokens, [1, 0, 0, 0]);
  // Own token on a plain square is never taken.
  const own = board([[16, 13, 0, 0], [0, 0, 0, 0]]);
  assert.equal(rules.applyMove(own, 0, 1, 3).captured.length, 0);
  assert.deepEqual(own[0].tokens, [16, 16, 0, 0]);
});

test('TwoPlayerBoardSeatsFaceEachOther', () => {
  // With two players the second sits at board seat 2, 26 squares on.
  const seats = board([[27, 0, 0, 0], [0, 0, 0, 0]]);
  assert.equal(rules.globalPos(1, seats[1].boardSeat), 27);
  const open = rules.applyMove(seats, 1, 0, 6);
  assert.equal(open.to, 1);
  assert.equal(open.captured.length, 0, 'start square is safe');
});

test('IllegalMovesAreRefused', () => {
  const seats = board([[0, 55, 57, 3], [0, 0, 0, 0]]);
  for (const [token, dice] of [[0, 3], [1, 3], [2, 1], [4, 1], [-1, 6], [1.5, 1]]) {
    assert.equal(rules.applyMove(seats, 0, token, dice), null, `token ${token} dice ${dice}`);
  }
  assert.deepEqual(seats[0].tokens, [0, 55, 57, 3]);
});

test('WinIsAllTokensHomeOrOneInQuickMode', () => {
  assert.equal(rules.hasWon([57, 57, 57, 56], false), false);
  assert.equal(rules.hasWon([57, 57, 57, 57], false), true);
  assert.equal(rules.hasWon([57, 0, 0, 0], true), true);
});

test('BotPrefersCaptureAndHome', () => {
  const capture = board([[5, 20, 0, 0], [46, 0, 0, 0]], 4);
  assert.equal(bots.chooseMove(capture, 0, 2), 0);
  const home = board([[53, 20, 0, 0], [0, 0, 0, 0]]);
  assert.equal(bots.chooseMove(home, 0, 4), 0);
  assert.equal(bots.chooseMove(board([[0, 0, 0, 0], [0, 0, 0, 0]]), 0, 3), -1);
});
