'use strict';
// A running table saved in the state file comes back after the server is killed: its dice
// stay checkable (seed, commitment, turn number and the players' seeds), and the turn clock
// starts afresh instead of charging the outage to the player on turn.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const dice = require('../dice');
const rules = require('../rules');
const { startServer, nextEvent, makeAccount } = require('./helpers');

const ENV = {
  DEVSERVER_TIME_SCALE: '0.05', // one game second = 50 ms: a 20 s turn is 1 s
  DEVSERVER_ANIM_SCALE: '0',
  DEVSERVER_PASS_DELAY: '0.5',
  DEVSERVER_BOT_WAIT: '-1',
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const winnerOf = (list) => Array.isArray(list) && list.find((p) => p.isWin === 1);

// A player that rolls the announced die and moves its first movable token, and records every
// die it was shown by turn number.
function player(socket, userId, seen) {
  const state = { tableId: '', lastTurn: 0, lists: [] };
  socket.on('playerObject', (list) => {
    if (!Array.isArray(list) || !list.length || list[0].isStart !== 1) return;
    state.tableId = list[0].tableId;
    state.lists.push(list);
    const holder = list.find((p) => p.isturn === 1);
    if (holder && list[0].diceTurn) {
      const before = seen.get(list[0].diceTurn);
      assert.ok(before === undefined || before === holder.nextturndice, `turn ${list[0].diceTurn} showed two values`);
      seen.set(list[0].diceTurn, holder.nextturndice);
    }
    if (!state.paused && !winnerOf(list)) play(socket, userId, state, list);
  });
  return state;
}

function play(socket, userId, state, list) {
  const me = list.find((p) => p.userId === userId);
  if (!me || me.isturn !== 1) return;
  const value = me.nextturndice;
  socket.emit('diceRoll', { isTest: 'Yes', diceNumber: value, tableId: state.tableId, userId, playerType: 'Real' });
  const token = me.fourToken.find((t) => rules.isMovable(t.position, value));
  if (token) socket.emit('moveToken', { status: 'active', tokenIndex: token.tokenIndex, tableId: state.tableId, userId, playerType: 'Real' });
}

test('a restored table', async (t) => {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-restore-'));
  let server = await startServer({ env: ENV, dataDir: data });
  const sockets = [];
  t.after(async () => {
    sockets.forEach((s) => s.close());
    await server.stop();
    fs.rmSync(data, { recursive: true, force: true });
  });
  const a = await makeAccount(server, '9300000001');
  const b = await makeAccount(server, '9300000002');
  const seen = new Map();
  let sa = await server.socket();
  let sb = await server.socket();
  sockets.push(sa, sb);
  const startedA = nextEvent(sa, 'playerObject', (l) => l[0] && l[0].isStart === 1);
  sa.emit('joinRoom', { userId: a.userId, roomId: 'c2-10', players: '2', color: 'Blue', gameMode: 'Classic', value: '10.00' });
  sb.emit('joinRoom', { userId: b.userId, roomId: 'c2-10', players: '2', color: 'Red', gameMode: 'Classic', value: '10.00' });
  const start = await startedA;
  const tableId = start[0].tableId;
  const commitment = start[0].diceCommit;
  assert.match(commitment, /^[0-9a-f]{64}$/);
  const seedA = '00112233445566778899aabbccddeeff';
  const seedB = 'ffeeddccbbaa99887766554433221100';
  sa.emit('diceSeed', { userId: a.userId, tableId, seed: seedA });
  sb.emit('diceSeed', { userId: b.userId, tableId, seed: seedB });
  let pa = player(sa, a.userId, seen);
  let pb = player(sb, b.userId, seen);
  sa.listeners('playerObject').at(-1)(start);
  sb.listeners('playerObject').at(-1)(start);

  // Some turns, then the server dies without a word between two turns and stays down longer
  // than a whole turn.
  while (seen.size < 8) await sleep(20);
  pa.paused = true;
  pb.paused = true;
  await sleep(100);
  server.child.kill('SIGKILL');
  await new Promise((r) => server.child.once('exit', r));
  sa.close();
  sb.close();
  const saved = JSON.parse(fs.readFileSync(path.join(data, 'state.json'), 'utf8')).tables[tableId];
  assert.ok(saved, 'the running table is in the state file');
  await sleep(2500); // 50 game seconds: more than two turns' time

  server = await startServer({ env: ENV, dataDir: data });
  sa = await server.socket();
  sb = await server.socket();
  sockets.push(sa, sb);
  const back = new Map();
  for (const [s, acc] of [[sa, a], [sb, b]]) {
    const answer = nextEvent(s, 'userReconnectMsg');
    const list = nextEvent(s, 'playerObject');
    s.emit('userReconnect', { userId: acc.userId, tableId });
    assert.equal((await answer).message, 'Reconnect Success');
    back.set(acc.userId, await list);
  }

  await t.test('ThePlayerOnTurnPlaysTheAnnouncedDieWithAWholeTurn', async () => {
    // The player on turn rolls the die its list named on reconnecting, as a phone does, once.
    const holderId = back.get(a.userId).find((p) => p.isturn === 1).userId;
    const [mine, other] = holderId === a.userId ? [sa, sb] : [sb, sa];
    const shown = back.get(holderId).find((p) => p.isturn === 1);
    const ticks = [];
    mine.on('rollDiceTimer', (n) => ticks.push(n));
    const lists = [];
    other.on('playerObject', (l) => lists.push(l));
    const rolled = nextEvent(other, 'diceResult', () => true, 2000);
    await sleep(200);
    const holder = holderId === a.userId ? pa : pb;
    play(mine, holderId, holder, back.get(holderId));
    assert.equal((await rolled).diceNumber, shown.nextturndice, 'the announced die is the one rolled');
    assert.ok(Math.max(...ticks) >= 18, `a whole turn's time after the restore: ${ticks}`);
    for (const l of lists) {
      const p = l.find((x) => x.userId === holderId);
      assert.equal(p.totalLifes, shown.totalLifes, 'no life lost to the outage');
    }
  });

  await t.test('TheMatchEndsWithARevealThatChecksEveryDie', async () => {
    const endA = nextEvent(sa, 'playerObject', winnerOf, 60000);
    pa = player(sa, a.userId, seen);
    pb = player(sb, b.userId, seen);
    sa.emit('userReconnect', { userId: a.userId, tableId });
    sb.emit('userReconnect', { userId: b.userId, tableId });
    const end = await endA;
    const reveal = end[0].diceReveal;
    assert.ok(reveal, 'the restored table reveals its seed');
    assert.equal(dice.commitment(reveal.serverSeed), commitment);
    assert.equal(end[0].diceCommit, commitment);
    assert.deepEqual(reveal.seeds.map((s) => s.seed), start.map((p) => (p.userId === a.userId ? seedA : seedB)));
    const seeds = reveal.seeds.map((s) => ({ seed: s.seed, fromTurn: s.fromTurn }));
    assert.ok(seen.size > 8);
    for (const [turn, face] of seen) {
      assert.equal(dice.die(reveal.serverSeed, dice.seedsForTurn(seeds, turn), turn), face, `turn ${turn}`);
    }
  });
});
