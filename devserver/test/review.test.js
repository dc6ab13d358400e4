'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('child_process');
const path = require('path');
const { startServer, makeAccount } = require('./helpers');
const { tinyPng } = require('../api');

const PNG64 = tinyPng(10, 200, 30, 4).toString('base64');

function adminCli(port, ...args) {
  return new Promise((resolve) => {
    execFile(process.execPath, [path.join(__dirname, '..', 'admin.js'), '--port', String(port), ...args], (error, stdout) => {
      resolve({ code: error ? error.code : 0, answer: stdout ? JSON.parse(stdout) : null });
    });
  });
}

test('KYC review by a developer', async (t) => {
  const server = await startServer({ args: ['--no-kyc-auto-approve'] });
  t.after(() => server.stop());
  const kyc = async (acc) => (await server.pay('/Kyc/getKyc', { userId: acc.userId })).json.data;

  await t.test('SubmittedPartsWaitThenAreRejectedWithAReasonAndApproved', async () => {
    const acc = await makeAccount(server, '9400000001');
    await server.pay('/Kyc/addKyc', { userId: acc.userId, mobile: acc.mobile, panNo: 'ABCDE1234F', panImg: PNG64 });
    await server.pay('/Kyc/addKyc', { userId: acc.userId, mobile: acc.mobile, accno: '123456789', accHolderName: 'Asha Rao', ifsc: 'SBIN0001234', bankName: 'SBI', bankCity: 'Pune 411001' });
    let data = await kyc(acc);
    assert.deepEqual([data.is_panVerified, data.is_bankVerified, data.kyc_status], ['Submitted', 'Submitted', 'Pending']);

    const rejected = await adminCli(server.ports.payment, 'reject', acc.mobile, 'pan', 'Picture is blurred');
    assert.equal(rejected.code, 0);
    data = await kyc(acc);
    assert.deepEqual([data.is_panVerified, data.panRejectionReason], ['Rejected', 'Picture is blurred']);
    assert.equal((await adminCli(server.ports.payment, 'reject', acc.mobile, 'bank')).code, 1, 'a rejection needs a reason');

    assert.equal((await adminCli(server.ports.payment, 'approve', acc.userId, 'all')).code, 0);
    data = await kyc(acc);
    assert.deepEqual([data.is_panVerified, data.panRejectionReason, data.kyc_status], ['Verified', '', 'Verified']);
    const login = await server.api('/login', { email: acc.mobile, password: acc.password, LoginType: 'custom', deviceId: acc.deviceId });
    assert.equal(login.json.result.kycStatus, 'Verified');

    // A new submission of a part waits for the reviewer again.
    await server.pay('/Kyc/addKyc', { userId: acc.userId, mobile: acc.mobile, accno: '987654321', accHolderName: 'Asha Rao', ifsc: 'SBIN0001234', bankName: 'SBI', bankCity: 'Pune 411001' });
    data = await kyc(acc);
    assert.deepEqual([data.is_bankVerified, data.kyc_status], ['Submitted', 'Pending']);
  });

  await t.test('UnknownUsersAndPartsAreRefused', async () => {
    assert.equal((await adminCli(server.ports.payment, 'approve', 'nobody', 'pan')).code, 1);
    const acc = await makeAccount(server, '9400000002');
    assert.equal((await adminCli(server.ports.payment, 'approve', acc.userId, 'passport')).code, 1);
    const shown = await adminCli(server.ports.payment, 'show', acc.mobile);
    assert.equal(shown.answer.data.kyc_status, 'Pending');
  });
});
