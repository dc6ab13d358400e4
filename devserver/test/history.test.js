'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, makeAccount } = require('./helpers');

test('account history, password and leaderboard', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const page = async (acc, n) => (await server.api('/getTransactionList', { customerId: acc.userId, transactionId: '', pageNo: String(n) })).json;

  await t.test('HistoryHoldsEveryEntryNewestFirstTenToAPage', async () => {
    const acc = await makeAccount(server, '9300000001');
    // Paytm takes 50 at least: winnings to draw on first.
    assert.equal((await server.payRoot('/admin/credit', { user: acc.userId, amount: '1000' })).json.status, 1);
    for (let i = 1; i <= 11; i++) {
      const w = await server.payRoot('/api/index.php/Withdraw/addWithdrawAmount',
        { userId: acc.userId, withdrawAmount: String(50 + i), userMobileNo: acc.mobile, orderId: `W${i}` });
      assert.equal(w.json.success, 1, JSON.stringify(w.json));
    }
    const first = await page(acc, 0);
    const second = await page(acc, 1);
    const past = await page(acc, 2);
    assert.equal(first.success, 1);
    assert.equal(first.result.length, 10);
    assert.deepEqual(first.result.slice(0, 2).map((r) => r.transactionAmount), ['-61.00', '-60.00']);
    assert.deepEqual(second.result.map((r) => r.transactionAmount), ['-51.00', '1000.00', '500.00'], 'the opening balance comes last');
    assert.deepEqual(past.result, []);
    assert.equal(past.message, 'No record found');
    const ids = [...first.result, ...second.result].map((r) => Number(r.transactionId));
    assert.deepEqual(ids, [...ids].sort((a, b) => b - a), 'ids fall with time');
    assert.equal(new Set(ids).size, 13);
  });

  await t.test('PasswordChangeChecksTheOldOneAndReplacesTheHash', async () => {
    const acc = await makeAccount(server, '9300000002');
    const wrong = await server.api('/changePassword', { userId: acc.userId, oldPassword: 'nope', newPassword: 'fresh9', confirmPassword: 'fresh9' });
    assert.equal(wrong.json.success, 0);
    const ok = await server.api('/changePassword', { userId: acc.userId, oldPassword: acc.password, newPassword: 'fresh9', confirmPassword: 'fresh9' });
    assert.equal(ok.json.success, 1);
    const login = (password) => server.api('/login', { email: acc.mobile, password, LoginType: 'custom', deviceId: acc.deviceId });
    assert.equal((await login('fresh9')).json.status, 1);
    assert.equal((await login(acc.password)).json.status, 0);
  });

  await t.test('LeaderboardRanksByBalanceWithSignUpOrderForTies', async () => {
    const a = await makeAccount(server, '9300000003');
    const b = await makeAccount(server, '9300000004');
    const rich = await makeAccount(server, '9300000005');
    await server.api('/updatefacebooklikes', { userId: rich.userId, userMobileNo: rich.mobile });
    const { result } = (await server.api('/topPlayersRecord', '{}')).json;
    const order = result.map((r) => r.userId);
    assert.ok(order.indexOf(rich.userId) < order.indexOf(a.userId));
    assert.ok(order.indexOf(a.userId) < order.indexOf(b.userId), 'equal balances keep sign-up order');
    const balances = result.map((r) => Number(r.availableBalance));
    assert.deepEqual(balances, [...balances].sort((x, y) => y - x));
  });
});
