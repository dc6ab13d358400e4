'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Store } = require('../store');
const { startServer } = require('./helpers');

const tempDir = () => fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-store-'));

test('StateSurvivesARestart', () => {
  const dir = tempDir();
  const a = new Store(dir);
  const user = a.createUser({ mobile: '9300000001' });
  a.save();
  const b = new Store(dir);
  assert.equal(b.user(user.userId).mobile, '9300000001');
  assert.deepEqual(fs.readdirSync(dir).filter((f) => f.includes('.tmp')), [], 'no temp file left behind');
});

test('CorruptStateFileIsMovedAsideAndServingGoesOn', async () => {
  const cases = ['{"users": {', '[]', '"just text"', ''];
  for (const content of cases) {
    const dir = tempDir();
    fs.writeFileSync(path.join(dir, 'state.json'), content);
    const server = await startServer({ dataDir: dir });
    try {
      assert.equal((await server.api('/getGameVersion', '{}')).json.status, 1);
      assert.ok(fs.readdirSync(dir).some((f) => f.startsWith('state.json.corrupt-')), `moved aside: ${JSON.stringify(content)}`);
      assert.match(server.log, /corrupt/);
    } finally {
      await server.stop();
    }
  }
});

test('MembersOfTheWrongKindAreDroppedOnLoad', () => {
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'state.json'), JSON.stringify({ users: [], transactions: {}, kyc: { x: { kyc_status: 'Verified' } } }));
  const s = new Store(dir);
  assert.deepEqual(s.state.users, {});
  assert.deepEqual(s.state.transactions, []);
  assert.equal(s.state.kyc.x.kyc_status, 'Verified');
});

test('DebitNeverOverdrawsAndSpendsTheDepositFirst', () => {
  const s = new Store(tempDir());
  const u = s.createUser({});
  s.credit(u, 40, 'winWallet', 'win', 'test');
  const cases = [[600, false, 500, 40], [520, true, 0, 20], [30, false, 0, 20]];
  for (const [amount, ok, main, win] of cases) {
    assert.equal(s.debit(u, amount, 'entry', 'test'), ok, `debit ${amount}`);
    assert.deepEqual([u.mainWallet, u.winWallet], [main, win]);
  }
});
