'use strict';
// The one-page dice checker (docs/dice-check.html), its script run on node's WebCrypto: the
// documented test vectors, the documented match as a record, and that record with one die changed
// or a seed moved out of seat order.
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const root = path.join(__dirname, '..', '..');
const page = fs.readFileSync(path.join(root, 'docs', 'dice-check.html'), 'utf8');
const script = page.match(/<script>([\s\S]*?)<\/script>/)[1];
const context = vm.createContext({ crypto: globalThis.crypto, TextEncoder, Uint8Array, DataView });
vm.runInContext(script + '\nthis.api = { checkRecord, faceOf, commitmentOf, bytesOf };', context);
const api = context.api;
// Results come from the page's own realm: plain copies compare by value.
const plain = (x) => JSON.parse(JSON.stringify(x));
const checkRecord = async (record) => plain(await api.checkRecord(record));
const { faceOf, commitmentOf, bytesOf } = api;

const doc = fs.readFileSync(path.join(root, 'docs', 'DICE.md'), 'utf8');
const v = JSON.parse(doc.slice(doc.indexOf('## Test vectors')).match(/```json\n([\s\S]*?)```/)[1]);

function matchRecord() {
  return {
    format: 'zentari-dice-record', version: 1, tableId: 'T1', players: ['u1', 'u2'],
    commitment: v.commitment, commitmentTurn: 1, reveal: v.match.reveal,
    dice: v.match.faces.map((face, i) => ({ turn: i + 1, face, userId: i % 2 ? 'u2' : 'u1' })),
    result: 'verified', failure: '',
  };
}

(async () => {
  assert.equal(await commitmentOf(v.serverSeed), v.commitment);
  const key = await globalThis.crypto.subtle.importKey('raw', bytesOf(v.serverSeed), { name: 'HMAC', hash: 'SHA-256' },
                                                       false, ['sign']);
  const named = (names) => names.map((n) => v.clientSeeds[n]);
  for (const d of v.dice) {
    const faces = [];
    for (let t = 1; t <= d.faces.length; t++) faces.push(await faceOf(key, named(d.seeds), t));
    assert.deepEqual(faces, d.faces, `seeds ${d.seeds}`);
  }
  for (const r of v.rejections) assert.equal(await faceOf(key, named(r.seeds), r.turn), r.face, `turn ${r.turn}`);

  const honest = await checkRecord(matchRecord());
  assert.equal(honest.failure, '');
  assert.deepEqual(honest.turns.map((t) => t.computed), v.match.faces);
  assert.equal(honest.tally.reduce((a, b) => a + b), v.match.faces.length);

  const changed = matchRecord();
  changed.dice[3].face = changed.dice[3].face % 6 + 1;
  const caught = await checkRecord(changed);
  assert.match(caught.failure, /^turn 4 showed \d, the seeds give 5$/);
  assert.deepEqual(caught.turns.filter((t) => t.seen !== t.computed).map((t) => t.turn), [4]);

  const reordered = matchRecord();
  reordered.players = ['u2', 'u1'];
  assert.match((await checkRecord(reordered)).failure, /seat order/);

  const otherSeed = matchRecord();
  otherSeed.reveal = { ...otherSeed.reveal, serverSeed: '5'.repeat(64) };
  assert.match((await checkRecord(otherSeed)).failure, /does not match the commitment/);

  assert.match((await checkRecord({ format: 'something else' })).failure, /not a Zentari dice record/);
  console.log('dice check page: ok');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
