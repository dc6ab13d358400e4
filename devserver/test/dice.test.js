'use strict';
// The dice derivation against the vectors in docs/DICE.md (the client's tests read the same
// block), and the commit, seed and reveal exchange of a whole match.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const dice = require('../dice');
const rules = require('../rules');
const { startServer, nextEvent, FAST_MATCH_ENV } = require('./helpers');

function vectors() {
  const doc = fs.readFileSync(path.join(__dirname, '..', '..', 'docs', 'DICE.md'), 'utf8');
  const block = doc.slice(doc.indexOf('## Test vectors')).match(/```json\n([\s\S]*?)```/);
  assert.ok(block, 'docs/DICE.md has its vector block');
  return JSON.parse(block[1]);
}

test('derivation matches the documented vectors', () => {
  const v = vectors();
  const named = (names) => names.map((n) => v.clientSeeds[n]);
  assert.equal(dice.commitment(v.serverSeed), v.commitment);
  for (const m of v.macs) {
    const input = dice.message(named(m.seeds), m.turn, m.counter);
    assert.equal(input.toString('hex'), m.input);
    assert.equal(crypto.createHmac('sha256', Buffer.from(v.serverSeed, 'hex')).update(input).digest('hex'), m.mac);
  }
  for (const d of v.dice) {
    assert.deepEqual(d.faces.map((_, i) => dice.die(v.serverSeed, named(d.seeds), i + 1)), d.faces, `seeds ${d.seeds}`);
  }
  for (const r of v.rejections) {
    const mac = crypto.createHmac('sha256', Buffer.from(v.serverSeed, 'hex')).update(dice.message(named(r.seeds), r.turn, 0)).digest();
    assert.equal(mac.toString('hex'), r.mac);
    assert.ok(mac[0] >= 252, 'the case skips its first byte');
    assert.equal(dice.die(v.serverSeed, named(r.seeds), r.turn), r.face);
  }
  const { reveal, faces } = v.match;
  assert.deepEqual(faces.map((_, i) => dice.die(reveal.serverSeed, dice.seedsForTurn(reveal.seeds, i + 1), i + 1)), faces);
});

test('faces are uniform over many turns', () => {
  const counts = [0, 0, 0, 0, 0, 0];
  const seed = '11'.repeat(32);
  for (let t = 1; t <= 6000; t++) counts[dice.die(seed, [], t) - 1] += 1;
  for (const c of counts) assert.ok(c > 850 && c < 1150, `counts ${counts}`);
});

test('client seeds are refused unless 32 lower-case hex digits', () => {
  for (const bad of [undefined, null, 42, ['00'.repeat(16)], '00'.repeat(15), '00'.repeat(17), 'AB'.repeat(16), 'zz'.repeat(16)]) {
    assert.equal(dice.isClientSeed(bad), false, String(bad));
  }
  assert.equal(dice.isClientSeed('0a'.repeat(16)), true);
});

// Plays a guest's turns with the announced values; records each die by its turn number.
function play(socket, userId, seen) {
  socket.on('playerObject', (list) => {
    if (!Array.isArray(list) || !list.length || list[0].isStart !== 1) return;
    const holder = list.find((p) => p.isturn === 1);
    if (holder && list[0].diceTurn) seen.set(list[0].diceTurn, holder.nextturndice);
    const me = list.find((p) => p.userId === userId);
    if (!me || me.isturn !== 1 || list.some((p) => p.isWin === 1)) return;
    const tableId = list[0].tableId;
    socket.emit('diceRoll', { diceNumber: me.nextturndice, tableId, userId });
    const token = me.fourToken.find((t) => rules.isMovable(t.position, me.nextturndice));
    if (token) socket.emit('moveToken', { status: 'active', tokenIndex: token.tokenIndex, tableId, userId });
  });
}

const started = (l) => Array.isArray(l) && l[0] && l[0].isStart === 1;
const winnerOf = (l) => Array.isArray(l) && l.some((p) => p.isWin === 1);

test('a match commits, takes one seed per player and reveals', async (t) => {
  const server = await startServer({ env: { ...FAST_MATCH_ENV, DEVSERVER_BOT_WAIT: '1' } });
  const plain = await startServer({ env: { ...FAST_MATCH_ENV, DEVSERVER_BOT_WAIT: '1', DEVSERVER_VERIFIABLE_DICE: '0' } });
  const sockets = [];
  t.after(async () => { sockets.forEach((s) => s.close()); await server.stop(); await plain.stop(); });

  await t.test('RevealedSeedsGiveEveryAnnouncedDie', async () => {
    const s = await server.socket();
    sockets.push(s);
    const me = 'guest-dice';
    const seen = new Map();
    const first = nextEvent(s, 'playerObject', started, 5000);
    const end = nextEvent(s, 'playerObject', winnerOf, 40000);
    s.emit('joinRoom', { userId: me, roomId: 'q2-10', players: '2', color: 'Blue', gameMode: 'Quick', value: '10.00' });
    const start = await first;
    assert.match(start[0].diceCommit, /^[0-9a-f]{64}$/);
    assert.equal(start[0].diceTurn, 1);
    seen.set(1, start.find((p) => p.isturn === 1).nextturndice);
    const tableId = start[0].tableId;
    const mine = crypto.randomBytes(16).toString('hex');
    s.emit('diceSeed', { userId: me, tableId, seed: mine.toUpperCase() });   // refused: upper case
    s.emit('diceSeed', { userId: me, tableId, seed: mine });
    s.emit('diceSeed', { userId: me, tableId, seed: 'ab'.repeat(16) });      // ignored: a second seed
    play(s, me, seen);
    if (start.find((p) => p.isturn === 1).userId === me) s.listeners('playerObject').at(-1)(start);
    const final = await end;
    const reveal = final[0].diceReveal;
    assert.ok(reveal, 'the last list reveals the seed');
    assert.equal(dice.commitment(reveal.serverSeed), start[0].diceCommit);
    assert.deepEqual(reveal.seeds.map((x) => [x.userId, x.seed]), [[me, mine]]);
    assert.ok(reveal.seeds[0].fromTurn >= 2, 'a seed counts from a turn not yet drawn');
    assert.ok(seen.size > reveal.seeds[0].fromTurn, 'the match ran past the seed');
    for (const [turn, face] of seen) {
      assert.equal(dice.die(reveal.serverSeed, dice.seedsForTurn(reveal.seeds, turn), turn), face, `turn ${turn}`);
    }
    assert.match(server.log, /dice seed from .* refused/);
    assert.match(server.log, /second dice seed from .* ignored/);
  });

  await t.test('AServerWithoutTheFeatureSendsNoneOfIt', async () => {
    const s = await plain.socket();
    sockets.push(s);
    const lists = [];
    s.on('playerObject', (l) => lists.push(l));
    const end = nextEvent(s, 'playerObject', winnerOf, 40000);
    s.emit('joinRoom', { userId: 'guest-plain', roomId: 'q2-10', players: '2', color: 'Blue', gameMode: 'Quick', value: '10.00' });
    play(s, 'guest-plain', new Map());
    await end;
    for (const l of lists) {
      for (const key of ['diceCommit', 'diceTurn', 'diceReveal']) assert.equal(key in l[0], false, key);
    }
  });
});
