'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, makeAccount } = require('./helpers');
const { tinyPng } = require('../api');

const PNG64 = tinyPng(10, 200, 30, 4).toString('base64');

function kycBody(userId, extra = {}) {
  return {
    userId, mobile: '', aadharUserName: null, panUserName: null, aadharNo: '', panNo: '',
    aadharFrontImg: '', aadharBackImg: '', panImg: '', accno: '', accHolderName: '', ifsc: '', bankName: '', bankCity: '', ...extra,
  };
}

test('payment and KYC', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const balance = async (acc) => (await server.api('/login', { email: acc.mobile, password: acc.password, LoginType: 'custom', deviceId: acc.deviceId })).json.result;

  await t.test('KycAddThenGetReturnsTheRecordAndItsPictures', async () => {
    const acc = await makeAccount(server, '9100000001');
    const before = (await server.pay('/Kyc/getKyc', { userId: acc.userId })).json;
    assert.equal(before.success, 1);
    assert.equal(before.data.kyc_status, 'Pending');
    assert.equal(before.data.is_mobileVerified, 'Yes');

    const add = await server.pay('/Kyc/addKyc', kycBody(acc.userId, {
      aadharNo: 'DefaultAadhar', panNo: 'DefaultPanNo', aadharFrontImg: PNG64, aadharBackImg: PNG64, panImg: PNG64,
      accno: '123456789012', accHolderName: acc.userId, ifsc: 'ABCD0123456', bankName: 'Dev Bank', bankCity: 'Pune',
    }));
    assert.equal(add.json.status, 1);
    assert.equal(add.json.success, 1);

    const { data } = (await server.pay('/Kyc/getKyc', { userId: acc.userId })).json;
    assert.equal(data.kyc_status, 'Verified');
    assert.equal(data.accno, '123456789012');
    assert.equal(data.bank_city, 'Pune');
    assert.match(data.is_bankVerified, /Verified/);
    const picture = await fetch(data.pan_img);
    assert.equal(picture.status, 200);
    assert.deepEqual(Buffer.from(await picture.arrayBuffer()), Buffer.from(PNG64, 'base64'));
    assert.equal((await balance(acc)).kycStatus, 'Verified', 'sign-in reports the KYC status');
  });

  await t.test('KycRefusesPicturesThatAreNotImagesAndUnknownUsers', async () => {
    const acc = await makeAccount(server, '9100000002');
    const cases = [
      kycBody(acc.userId, { panNo: 'ABCDE1234F', panImg: Buffer.from('#!/bin/sh\nrm -rf /').toString('base64') }),
      kycBody(acc.userId, { panNo: 'ABCDE1234F', panImg: 'not base64 at all!' }),
      kycBody('no-such-user', { panImg: PNG64 }),
    ];
    for (const body of cases) assert.notEqual((await server.pay('/Kyc/addKyc', body)).json.success, 1);
    const traversal = await fetch(`http://127.0.0.1:${server.ports.payment}/zentari/uploads/..%2Fstate.json`);
    assert.equal(traversal.status, 404);
  });

  await t.test('WithdrawalsNeedKycAndBalanceAndAreDebitedOnce', async () => {
    const acc = await makeAccount(server, '9100000003');
    const bank = (amount, orderId) => ({ userId: acc.userId, withdrawAmount: amount, paymentType: 'bank', userMobileNo: acc.mobile, orderId });
    const noKyc = (await server.pay('/Withdraw/addWithdrawAmount', bank('150', 'B1'))).json;
    assert.notEqual(noKyc.success, 1);

    await server.pay('/Kyc/addKyc', kycBody(acc.userId, { panNo: 'ABCDE1234F', panImg: PNG64, accno: '12345678', accHolderName: 'A', ifsc: 'ABCD0123456', bankName: 'B', bankCity: 'C' }));
    assert.equal((await server.payRoot('/admin/credit', { user: acc.mobile, amount: '300' })).json.data.winWallet, '300.00');
    const cases = [
      [bank('50', 'B2'), 2, /greater than or equal 100/],
      [bank('abc', 'B3'), 0, /valid amount/],
      [bank('100000', 'B4'), 2, /Insufficient/],
    ];
    for (const [body, success, msg] of cases) {
      const res = (await server.pay('/Withdraw/addWithdrawAmount', body)).json;
      assert.equal(res.success, success);
      assert.match(res.msg, msg);
    }
    const ok = (await server.pay('/Withdraw/addWithdrawAmount', bank('150', 'B5'))).json;
    assert.deepEqual([ok.status, ok.success], [1, 1]);
    const dup = (await server.pay('/Withdraw/addWithdrawAmount', bank('150', 'B5'))).json;
    assert.notEqual(dup.success, 1, 'a repeated order id is not paid twice');
    assert.equal((await balance(acc)).availableBalance, '650.00');

    const paytm = (await server.payRoot('/api/index.php/Withdraw/addWithdrawAmount', { userId: acc.userId, withdrawAmount: '60', userMobileNo: '9876543210' })).json;
    assert.deepEqual([paytm.status, paytm.success], [1, 1]);
    const badPaytm = (await server.payRoot('/api/index.php/Withdraw/addWithdrawAmount', { userId: acc.userId, withdrawAmount: '60', userMobileNo: '12' })).json;
    assert.deepEqual([badPaytm.status, badPaytm.success], [0, 0]);
    assert.equal((await balance(acc)).availableBalance, '590.00');
  });

  await t.test('TheSameIdempotencyKeyMovesMoneyOnceAndAnswersTheFirstResultAgain', async () => {
    const acc = await makeAccount(server, '9100000007');
    await server.payRoot('/admin/credit', { user: acc.mobile, amount: '200' });
    const paytm = (amount, key) => server.payRoot('/api/index.php/Withdraw/addWithdrawAmount',
      { userId: acc.userId, withdrawAmount: amount, userMobileNo: '9876543210', idempotencyKey: key });
    const upi = (amount, key) => server.pay('/Withdraw/addWithdrawAmount',
      { userId: acc.userId, withdrawAmount: amount, paymentType: 'paytm', userMobileNo: 'a@upi', orderId: null, idempotencyKey: key });
    const first = (await paytm('60', 'k-1')).json;
    const again = (await paytm('60', 'k-1')).json;
    assert.deepEqual([first.status, first.success], [1, 1]);
    assert.deepEqual(again, first, 'the first answer, not a second withdrawal');
    assert.equal((await balance(acc)).winWallet, '140.00');
    // A refusal is remembered the same way, and a key is not for another request.
    const refused = (await upi('500', 'k-2')).json;
    assert.equal(refused.success, 2);
    assert.deepEqual((await upi('500', 'k-2')).json, refused);
    assert.equal((await upi('120', 'k-1')).json.success, 0, 'the key of another request');
    assert.equal((await upi('120', 'k-3')).json.success, 1);
    assert.equal((await upi('120', 'k-3')).json.success, 1);
    assert.equal((await balance(acc)).winWallet, '20.00');
    // Without a key every request stands for itself.
    assert.equal((await paytm('60', undefined)).json.success, 0, 'only 20.00 of winnings are left');
  });

  await t.test('PaymentPagePayCreditsOnceAndCancelEndsAtTheFailureAddress', async () => {
    const acc = await makeAccount(server, '9100000004');
    const base = `http://127.0.0.1:${server.ports.payment}/zentari/restPhp/index.php`;
    const complete = (orderId, result) => fetch(`${base}/Paytm/complete`, {
      method: 'POST', redirect: 'manual', headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ orderId, result }).toString(),
    });
    const page = await fetch(`${base}/Paytm/pay_by_paytm/A12abcdefghijk/${acc.userId}/75`);
    const html = await page.text();
    assert.match(html, />Pay</);
    assert.match(html, />Cancel</);
    const pay = await complete('A12abcdefghijk', 'pay');
    assert.match(pay.headers.get('location'), /Welcome\/payMentSucces\/1$/);
    const again = await complete('A12abcdefghijk', 'pay');
    assert.match(again.headers.get('location'), /Welcome\/payMentSucces\/0$/);
    assert.equal((await balance(acc)).mainWallet, '575.00');

    await fetch(`${base}/Paytm/pay_by_paytm/A99cancelorder/${acc.userId}/60`);
    const cancel = await complete('A99cancelorder', 'cancel');
    assert.match(cancel.headers.get('location'), /Welcome\/payMentSucces\/0$/);
    assert.equal((await balance(acc)).mainWallet, '575.00');

    const unknown = await fetch(`${base}/Paytm/pay_by_paytm/A1/<script>/60`, { redirect: 'manual' });
    assert.match(unknown.headers.get('location'), /payMentSucces\/0$/);
    const ending = await fetch(`${base}/Welcome/payMentSucces/1`);
    assert.equal(ending.status, 200);
  });

  await t.test('ServerChecksPaytmAmountsAndPaysOutWinningsOnly', async () => {
    const acc = await makeAccount(server, '9100000006');
    const direct = (amount) => server.payRoot('/api/index.php/Withdraw/addWithdrawAmount', { userId: acc.userId, withdrawAmount: amount, userMobileNo: '9876543210' });
    const viaBank = (amount) => server.pay('/Withdraw/addWithdrawAmount', { userId: acc.userId, withdrawAmount: amount, paymentType: 'paytm', userMobileNo: '9876543210', orderId: `P${amount}` });
    assert.deepEqual([(await direct('40')).json.status, (await direct('40')).json.success], [0, 0]);
    assert.match((await direct('120')).json.msg, /bank transfer request/);
    assert.equal((await viaBank('40')).json.success, 2);
    assert.equal((await server.payRoot('/admin/credit', { user: acc.mobile, amount: '80' })).json.data.winWallet, '80.00');
    const tooMuch = (await viaBank('150')).json;
    assert.equal(tooMuch.success, 2, 'the deposit balance is not paid out');
    assert.match(tooMuch.msg, /up to 80\.00/);
    assert.equal((await viaBank('80')).json.success, 1);
    const after = (await balance(acc));
    assert.deepEqual([after.winWallet, after.mainWallet], ['0.00', '500.00'], 'winnings only');
  });

  await t.test('LargePictureBodiesAreAccepted', async () => {
    const acc = await makeAccount(server, '9100000005');
    const big = Buffer.concat([Buffer.from(PNG64, 'base64'), Buffer.alloc(6 * 1024 * 1024)]).toString('base64');
    const res = await server.pay('/Kyc/addKyc', kycBody(acc.userId, { panNo: 'ABCDE1234F', panImg: big }));
    assert.equal(res.json.success, 1);
    const malformed = await server.pay('/Kyc/addKyc', '{"userId":');
    assert.equal(malformed.status, 400);
    assert.ok(malformed.json);
  });
});
