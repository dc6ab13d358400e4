'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const rules = require('../rules');
const { startServer, nextEvent, makeAccount, FAST_MATCH_ENV } = require('./helpers');

// A scripted player: rolls the announced value on its turn and moves its first movable token.
function autoPlay(socket, userId, log = []) {
  let tableId = '';
  socket.on('playerObject', (list) => {
    if (!Array.isArray(list) || !list.length || list[0].isStart !== 1) return;
    tableId = list[0].tableId;
    if (list.some((p) => p.isWin === 1)) return;
    const me = list.find((p) => p.userId === userId);
    if (!me || me.isturn !== 1) return;
    const dice = me.nextturndice;
    socket.emit('diceRoll', { isTest: 'Yes', diceNumber: dice, tableId, userId, playerType: 'Real' });
    log.push(dice);
    const token = me.fourToken.find((t) => rules.isMovable(t.position, dice));
    if (token) socket.emit('moveToken', { status: 'active', tokenIndex: token.tokenIndex, tableId, userId, playerType: 'Real' });
  });
}

function join(socket, userId, roomId, players = '2', gameMode = 'Quick', value = '10.00') {
  socket.emit('joinRoom', { userId, roomId, players, color: 'Blue', type: 'Real', gameMode, value, isFree: 'No', playerType: 'Real' });
}

const winnerOf = (list) => Array.isArray(list) && list.find((p) => p.isWin === 1);

test('match server', async (t) => {
  const server = await startServer({ env: { ...FAST_MATCH_ENV, DEVSERVER_BOT_WAIT: '100' } });
  const botServer = await startServer({ env: { ...FAST_MATCH_ENV, DEVSERVER_BOT_WAIT: '2' } });
  const sockets = [];
  const open = async (s) => { const c = await s.socket(); sockets.push(c); return c; };
  t.after(async () => { sockets.forEach((s) => s.close()); await server.stop(); await botServer.stop(); });

  await t.test('TwoPlayersPlayAWholeMatchAndTheWinnerIsPaid', async () => {
    const a = await makeAccount(server, '9200000001');
    const b = await makeAccount(server, '9200000002');
    const sa = await open(server);
    const sb = await open(server);
    const waiting = nextEvent(sa, 'startRoundWaiting');
    const seated = nextEvent(sa, 'playerObject', (l) => l[0] && l[0].isStart === 0);
    const startedA = nextEvent(sa, 'playerObject', (l) => l[0] && l[0].isStart === 1);
    join(sa, a.userId, 'q2-10');
    assert.ok(Number(await waiting) > 0);
    assert.equal((await seated).length, 1);
    join(sb, b.userId, 'q2-10');
    const start = await startedA;
    assert.deepEqual(start.map((p) => p.userId), [a.userId, b.userId]);
    assert.ok(start[0].tableId);
    const holders = start.filter((p) => p.isturn === 1);
    assert.equal(holders.length, 1);
    assert.ok(holders[0].nextturndice >= 1 && holders[0].nextturndice <= 6);
    for (const p of start) {
      assert.equal(p.totalLifes, 3);
      assert.equal(p.status, 'Active');
      assert.deepEqual(p.fourToken.map((x) => x.position), [0, 0, 0, 0]);
    }

    // Every roll one player makes reaches the other as the same value.
    const rollsA = [];
    const seenByB = [];
    sb.on('diceResult', (d) => { if (d.userId === a.userId) seenByB.push(d.diceNumber); });
    const movesSeenByA = [];
    sa.on('moveTokenResult', (m) => movesSeenByA.push(m));
    const endA = nextEvent(sa, 'playerObject', winnerOf, 30000);
    const endB = nextEvent(sb, 'playerObject', winnerOf, 30000);
    autoPlay(sa, a.userId, rollsA);
    autoPlay(sb, b.userId);
    // The opening message may already name a turn holder: replay it to the scripted players.
    sa.listeners('playerObject').at(-1)(start);
    sb.listeners('playerObject').at(-1)(start);

    const [finalA, finalB] = await Promise.all([endA, endB]);
    const winner = winnerOf(finalA);
    assert.equal(winnerOf(finalB).userId, winner.userId);
    assert.ok(winner.fourToken.some((x) => x.position === 57), 'quick mode: one token home wins');
    assert.deepEqual(seenByB, rollsA.slice(0, seenByB.length));
    assert.ok(seenByB.length >= rollsA.length - 1);
    for (const m of movesSeenByA) {
      assert.equal(m.userId, b.userId, 'a player never gets its own move back');
      assert.ok(m.diceNum >= 1 && m.diceNum <= 6);
    }

    const acc = winner.userId === a.userId ? a : b;
    const r = (await server.api('/login', { email: acc.mobile, password: acc.password, LoginType: 'custom', deviceId: acc.deviceId })).json.result;
    assert.equal(r.winWallet, '18.00', 'prize is 2 x 10 less 10 %');
    assert.equal(r.mainWallet, '490.00', 'entry fee taken');
  });

  await t.test('BotsFillTheTableAndPlayToTheEnd', async () => {
    const s = await open(botServer);
    const me = 'guest-solo';
    const started = nextEvent(s, 'playerObject', (l) => l[0] && l[0].isStart === 1, 5000);
    const ended = nextEvent(s, 'playerObject', winnerOf, 40000);
    const botRolls = [];
    s.on('diceResult', (d) => botRolls.push(d));
    autoPlay(s, me);
    join(s, me, 'q4-10', '4');
    const start = await started;
    assert.equal(start.length, 4);
    assert.equal(start.filter((p) => p.userId.startsWith('bot-')).length, 3);
    const end = await ended;
    assert.ok(winnerOf(end));
    assert.ok(botRolls.length > 0, 'bots roll');
    assert.ok(botRolls.every((d) => d.userId !== me && d.diceNumber >= 1 && d.diceNumber <= 6));
  });

  await t.test('MissedTurnsCostLivesUntilThePlayerLeaves', async () => {
    const s = await open(botServer);
    const me = 'guest-idle';
    const ticks = [];
    s.on('rollDiceTimer', (n) => ticks.push(n));
    const lives = [];
    s.on('playerObject', (l) => { const p = l.find((x) => x.userId === me); if (p && l[0].isStart === 1) lives.push([p.totalLifes, p.status]); });
    const ended = nextEvent(s, 'playerObject', winnerOf, 40000);
    join(s, me, 'c2-10', '2', 'Classic');
    const end = await ended;
    const mine = end.find((p) => p.userId === me);
    assert.equal(mine.status, 'Left');
    assert.equal(mine.totalLifes, 0);
    assert.ok(winnerOf(end).userId.startsWith('bot-'));
    assert.ok(lives.some(([n]) => n === 2) && lives.some(([n]) => n === 1), `lives went down one by one: ${JSON.stringify(lives)}`);
    assert.ok(ticks.includes(20) && ticks.includes(0), 'turn timer counts 20 s down');
  });

  await t.test('PrivateRoomChatReconnectAndLeaving', async () => {
    const a = await makeAccount(server, '9200000003');
    const b = await makeAccount(server, '9200000004');
    const sa = await open(server);
    let sb = await open(server);
    sa.emit('createPrivateRoom', { players: '2', gameMode: 'Classic', betValue: '25.00', roomId: 'c2-25', isFree: 'No', playerType: 'Real' });
    const created = await nextEvent(sa, 'getPrivateRoomDetails');
    assert.equal(created.success, '1');
    const code = created.tableId;
    assert.match(code, /^[0-9]{6}$/);

    sb.emit('getPrivateRoomDetails', { tableId: '000000x' });
    assert.equal((await nextEvent(sb, 'getPrivateRoomDetails')).success, '0');
    sb.emit('getPrivateRoomDetails', { tableId: code });
    const details = await nextEvent(sb, 'getPrivateRoomDetails');
    assert.deepEqual([details.success, details.betValue, details.players, details.gameMode, details.roomId], ['1', '25.00', 2, 'Classic', 'c2-25']);

    const startA = nextEvent(sa, 'playerObject', (l) => l[0] && l[0].isStart === 1);
    const privateJoin = (s, userId) => s.emit('joinPrivateRoom', { userId, roomId: 'c2-25', players: '2', color: 'Red', type: 'Real', gameMode: 'Classic', value: '25.00', tableId: code, isFree: 'No', playerType: 'Real' });
    privateJoin(sa, a.userId);
    privateJoin(sb, b.userId);
    const start = await startA;
    assert.equal(start[0].tableId, code);

    // The turn holder's rival cannot roll for it.
    const holder = start.find((p) => p.isturn === 1);
    const [rival, rivalId, other] = holder.userId === a.userId ? [sb, b.userId, sa] : [sa, a.userId, sb];
    let stolen = false;
    other.on('diceResult', () => { stolen = true; });
    rival.emit('diceRoll', { isTest: 'Yes', diceNumber: holder.nextturndice, tableId: code, userId: holder.userId, playerType: 'Real' });

    const chat = nextEvent(sb, 'sendMessage');
    sa.emit('sendMessage', { from: b.userId, to: b.userId, title: 'm', desc: 'spoofed', tableId: code, userId: b.userId, playerType: 'Real' });
    sa.emit('sendMessage', { from: a.userId, to: a.userId, title: 'm', desc: 'नमस्ते', tableId: code, userId: a.userId, playerType: 'Real' });
    const line = await chat;
    assert.deepEqual([line.from, line.title, line.desc], [a.userId, 'm', 'नमस्ते']);
    assert.equal(stolen, false);
    void rivalId;

    // B drops and comes back on a new connection.
    sb.close();
    sb = await open(server);
    sb.emit('userReconnect', { userId: b.userId, tableId: 'nope', playerType: 'Real' });
    assert.doesNotMatch(JSON.stringify(await nextEvent(sb, 'userReconnectMsg')), /Reconnect Success/);
    const state = nextEvent(sb, 'playerObject');
    sb.emit('userReconnect', { userId: b.userId, tableId: code, playerType: 'Real' });
    assert.match(JSON.stringify(await nextEvent(sb, 'userReconnectMsg')), /Reconnect Success/);
    const resumed = await state;
    assert.equal(resumed[0].isStart, 1);
    assert.equal(resumed[0].tableId, code);

    sb.emit('onlinePlayerCount', '');
    const counts = await nextEvent(sb, 'onlinePlayerCount');
    assert.ok(Number.isInteger(counts.online) && Number.isInteger(counts.private));
    assert.ok(counts.private >= 2);

    const end = nextEvent(sa, 'playerObject', winnerOf);
    sb.emit('leftFromTable', '');
    const final = await end;
    assert.equal(winnerOf(final).userId, a.userId);
    assert.equal(final.find((p) => p.userId === b.userId).status, 'Left');
  });

  await t.test('PrivateRoomIsFullOnceSeatedGiftsGoToSeatsAndAnAbsentSeatKeepsPlaying', async () => {
    const a = await makeAccount(server, '9200000005');
    const b = await makeAccount(server, '9200000006');
    const sa = await open(server);
    const sb = await open(server);
    const sc = await open(server);
    sa.emit('createPrivateRoom', { players: '2', gameMode: 'Classic', betValue: '10.00', roomId: 'c2-10', isFree: 'No', playerType: 'Real' });
    const code = (await nextEvent(sa, 'getPrivateRoomDetails')).tableId;
    const started = nextEvent(sa, 'playerObject', (l) => l[0] && l[0].isStart === 1);
    for (const [s, userId] of [[sa, a.userId], [sb, b.userId]]) {
      s.emit('joinPrivateRoom', { userId, roomId: 'c2-10', players: '2', color: 'Blue', type: 'Real', gameMode: 'Classic', value: '10.00', tableId: code, isFree: 'No', playerType: 'Real' });
    }
    await started;

    sc.emit('getPrivateRoomDetails', { tableId: code });
    const full = await nextEvent(sc, 'getPrivateRoomDetails');
    assert.deepEqual([full.success, full.message], ['0', 'Room is full']);

    // Gifts to nobody at the table, or to oneself, are dropped; a gift to a seat reaches it.
    const gift = nextEvent(sb, 'sendMessage');
    const send = (to) => sa.emit('sendMessage', { from: a.userId, to, title: 'c', desc: 'rose', tableId: code, userId: a.userId, playerType: 'Real' });
    send('not-at-this-table');
    send(a.userId);
    send(b.userId);
    const got = await gift;
    assert.deepEqual([got.from, got.to, got.title, got.desc], [a.userId, b.userId, 'c', 'rose']);

    // B quits the app: its seat stays, its turns time out and cost lives until it is retired.
    autoPlay(sa, a.userId);
    sb.close();
    const lifeLost = await nextEvent(sa, 'playerObject', (l) => {
      const seat = Array.isArray(l) && l.find((p) => p.userId === b.userId);
      return seat && seat.status === 'Active' && seat.totalLifes < 3;
    }, 20000);
    assert.ok(lifeLost.some((p) => p.userId === b.userId));
    const end = await nextEvent(sa, 'playerObject', winnerOf, 30000);
    assert.ok([a.userId, b.userId].includes(winnerOf(end).userId));
  });

  await t.test('MatchmakingCountsDownAndTimesOutWithoutBots', async () => {
    const lonely = await startServer({ env: { ...FAST_MATCH_ENV, DEVSERVER_BOT_WAIT: '-1', DEVSERVER_WAIT_SECONDS: '3' } });
    try {
      const s = await lonely.socket();
      const counts = [];
      const done = nextEvent(s, 'startRoundWaiting', (n) => { counts.push(n); return n <= 0; });
      join(s, 'guest-alone', 'c3-10', '3', 'Classic');
      await done;
      assert.deepEqual(counts, [3, 2, 1, 0]);
      // The player is unseated: a fresh join starts a new wait.
      const again = nextEvent(s, 'startRoundWaiting');
      join(s, 'guest-alone', 'c3-10', '3', 'Classic');
      assert.equal(await again, 3);
      s.close();
    } finally {
      await lonely.stop();
    }
  });

  await t.test('MalformedPayloadsDoNotCrashTheServer', async () => {
    const s = await open(server);
    const bad = [undefined, null, 42, 'text', '{"userId":', [], [1, 2], { userId: {} }, { userId: 'u', roomId: { a: 1 } },
      { tableId: ['x'] }, { diceNumber: '6; drop', tableId: null }, { tokenIndex: 99 }, { from: 1, title: 'm', desc: 'x'.repeat(5000) },
      { userId: 'u', roomId: 'no-such-table' }, { __proto__: { polluted: true } }];
    const events = ['joinRoom', 'createPrivateRoom', 'getPrivateRoomDetails', 'joinPrivateRoom', 'diceRoll', 'moveToken',
      'sendMessage', 'userReconnect', 'onlinePlayerCount', 'leftFromTable'];
    for (const e of events) for (const p of bad) s.emit(e, p);
    s.emit('joinRoom', { userId: 'u', roomId: 'no-such-table' });
    assert.equal(await nextEvent(s, 'startRoundWaiting'), 0, 'an unknown table ends the wait at once');
    s.emit('onlinePlayerCount', '');
    assert.ok(await nextEvent(s, 'onlinePlayerCount'));
    assert.equal(server.child.exitCode, null);
    assert.equal(({}).polluted, undefined);
  });
});
