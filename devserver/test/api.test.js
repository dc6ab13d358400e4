'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { startServer, makeAccount } = require('./helpers');

const OTP_SENT = 'OTP is sent on your mobile number, Please verify OTP';

function registration(mobile, extra = {}) {
  return {
    userName: 'Asha', email: `${mobile}@example.test`, mobile, referalCode: '', country_name: 'India',
    password: 'pass123', socialId: '', registrationType: 'custom', deviceId: 'device-A', deviceName: 'box',
    deviceOs: 'linux', deviceRam: '8000', deviceModel: 'box', deviceProcessor: 'x86', ...extra,
  };
}

test('game API', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());

  await t.test('SignUpOtpLoginAndProgressRoundTrip', async () => {
    const mobile = '9000000001';
    const reg = await server.api('/signUp', registration(mobile));
    assert.equal(reg.json.success, 1);
    assert.equal(reg.json.message, OTP_SENT);
    const { userId } = reg.json.result;
    assert.match(userId, /^[0-9a-f]{16}$/);

    const early = await server.api('/login', { email: mobile, password: 'pass123', LoginType: 'custom', deviceId: 'device-A' });
    assert.equal(early.json.status, 0);
    assert.match(early.json.message, /User Not Verified/);

    const wrong = await server.api('/OtpVerify', { mobile, otp: '0' });
    assert.equal(wrong.json.success, 0);
    const otp = await server.otpFor(mobile);
    assert.match(otp, /^[0-9]{4,6}$/);
    const ok = await server.api('/OtpVerify', { mobile, otp });
    assert.equal(ok.json.message, 'Otp Verified successfully, Registration Successful.');
    const reused = await server.api('/OtpVerify', { mobile, otp });
    assert.equal(reused.json.success, 0, 'an OTP works once');

    const login = await server.api('/login', { email: mobile, password: 'pass123', LoginType: 'custom', deviceId: 'device-A' });
    assert.equal(login.json.status, 1);
    const r = login.json.result;
    assert.equal(r.userId, userId);
    assert.equal(r.userName, 'Asha');
    assert.equal(r.mobile, mobile);
    assert.equal(r.mainWallet, '500.00');
    assert.equal(r.winWallet, '0.00');
    assert.equal(r.availableBalance, '500.00');
    assert.equal(typeof r.kycStatus, 'string');

    const badPassword = await server.api('/login', { email: mobile, password: 'nope', LoginType: 'custom', deviceId: 'device-A' });
    assert.equal(badPassword.json.status, 0);
    assert.match(badPassword.json.message, /Incorrect email or password/);

    const progress = '{"profilePicture":"user","socialId":"","winMatches":[0,0,0,0,1,0,2,0,0,0,0,0,0,0,0,0]}';
    const upd = await server.api('/updateplayerProgress', { userId, playerProgress: progress });
    assert.equal(upd.json.success, 1);
    const got = await server.api('/getplayerProgress', { userId });
    assert.equal(got.json.success, 1);
    assert.equal(got.json.result.playerProgress, progress);

    const raw = fs.readFileSync(path.join(server.data, 'state.json'), 'utf8');
    assert.ok(!raw.includes('pass123'), 'password stored hashed');
    assert.ok(!server.log.includes('pass123'), 'password never logged');
  });

  await t.test('LoginFromAnotherDeviceAsksToTakeOver', async () => {
    const acc = await makeAccount(server, '9000000002');
    const first = await server.api('/login', { email: acc.mobile, password: acc.password, LoginType: 'custom', deviceId: acc.deviceId });
    assert.equal(first.json.status, 1);
    const other = { email: acc.mobile, password: acc.password, LoginType: 'custom', deviceId: 'device-B' };
    const refused = await server.api('/login', other);
    assert.equal(refused.json.status, 0);
    assert.match(refused.json.message, /Device Id not matched/);

    const intruder = await server.api('/updateDevice', { ...other, password: 'wrong' });
    assert.doesNotMatch(intruder.json.message, /Device Id updated successfully/);
    const takeOver = await server.api('/updateDevice', { ...other, deviceName: 'b', deviceOs: 'x', deviceRam: '1', deviceModel: 'b', deviceProcessor: 'p' });
    assert.match(takeOver.json.message, /Device Id updated successfully/);
    assert.equal(takeOver.json.result.userId, acc.userId);

    assert.equal((await server.api('/login', other)).json.status, 1);
    const old = await server.api('/login', { ...other, deviceId: acc.deviceId });
    assert.match(old.json.message, /Device Id not matched/);
  });

  await t.test('OtpOnlySignInUsesTheVerifiedCodeAsPassword', async () => {
    const mobile = '9000000003';
    await server.api('/signUp', registration(mobile, { userName: 'Guest42', password: 'typed' }));
    const otp = await server.otpFor(mobile);
    const v = await server.api('/OtpVerifyOnce', { mobile, otp });
    assert.equal(v.json.message, 'Otp Verified successfully, Registration Successful.');
    const login = await server.api('/login', { email: mobile, password: otp, LoginType: 'custom', deviceId: 'device-A' });
    assert.equal(login.json.status, 1);

    // An existing account signing in by OTP again: sign-up says it exists, resend issues a new code.
    const again = await server.api('/signUp', registration(mobile));
    assert.match(again.json.message, /Mobile already exist/);
    const resend = await server.api('/resendOtp', { mobile });
    assert.equal(resend.json.success, 1);
    assert.equal(resend.json.message, OTP_SENT);
    assert.equal((await server.api('/resendOtp', { mobile: '9999999999' })).json.message, 'Invalid User');
  });

  await t.test('SignUpRefusesTakenEmailAndSocialId', async () => {
    await makeAccount(server, '9000000004');
    const email = await server.api('/signUp', registration('9000000005', { email: '9000000004@example.test' }));
    assert.match(email.json.message, /Email already exist/);
    const fb = registration('9000000006', { email: '', registrationType: 'facebook', socialId: 'fb-1', password: 'fb-1' });
    assert.equal((await server.api('/signUp', fb)).json.success, 1);
    const fb2 = registration('9000000007', { email: '', registrationType: 'facebook', socialId: 'fb-1', password: 'fb-1' });
    assert.match((await server.api('/signUp', fb2)).json.message, /Socialid already exits/);
    const unknownFb = await server.api('/login', { email: 'fb-unknown', password: 'fb-unknown', LoginType: 'facebook', deviceId: 'd' });
    assert.match(unknownFb.json.message, /Data not found/);
  });

  await t.test('ProfileAndPasswordChanges', async () => {
    const acc = await makeAccount(server, '9000000008');
    const taken = await server.api('/updateProfile', { userId: acc.userId, name: 'New', email: null, mobile: '9000000004', country_name: 'India' });
    assert.equal(taken.json.success, 0);
    const upd = await server.api('/updateProfile', { userId: acc.userId, name: 'Neha', email: null, mobile: null, country_name: null });
    assert.equal(upd.json.success, 1);
    assert.equal(upd.json.result.userName, 'Neha');
    assert.equal(upd.json.result.mobile, acc.mobile, 'null members keep their value');

    const bad = await server.api('/changePassword', { userId: acc.userId, oldPassword: 'wrong', newPassword: 'abcd', confirmPassword: 'abcd' });
    assert.equal(bad.json.success, 0);
    const ok = await server.api('/changePassword', { userId: acc.userId, oldPassword: acc.password, newPassword: 'abcd', confirmPassword: 'abcd' });
    assert.equal(ok.json.success, 1);
    const login = await server.api('/login', { email: acc.mobile, password: 'abcd', LoginType: 'custom', deviceId: acc.deviceId });
    assert.equal(login.json.status, 1);
  });

  await t.test('CatalogueHasPublicAndPrivateTablesOfEveryCountAndMode', async () => {
    const res = await server.api('/getRoomDetails', '{}');
    assert.equal(res.json.status, 1);
    const seen = new Set();
    for (const room of res.json.result) {
      assert.equal(typeof room.roomId, 'string');
      assert.equal(typeof room.roomTitle, 'string');
      assert.ok(Number.isFinite(Number(room.entryFee)) && Number(room.entryFee) > 0);
      assert.ok(Number.isFinite(Number(room.commision)));
      assert.ok(['Classic', 'Quick'].includes(room.mode));
      assert.ok([2, 3, 4].includes(room.players) && Number.isInteger(room.players));
      assert.ok(['Yes', 'No'].includes(room.isPrivate));
      seen.add(`${room.players}/${room.mode}/${room.isPrivate}`);
    }
    assert.equal(seen.size, 12);
    assert.equal(new Set(res.json.result.map((r) => r.roomId)).size, res.json.result.length, 'ids are unique');
  });

  await t.test('StartUpAnswersCarryTheKeysTheClientReads', async () => {
    const version = await server.api('/getGameVersion', '{}');
    assert.equal(version.json.status, 1);
    assert.equal(version.json.result[0].version, '1.0.0');
    const m = (await server.api('/getMaintainance', '{}')).json;
    assert.equal(m.status, 1);
    for (const key of ['maintainance', 'maintainanceMsg', 'apk', 'website', 'address', 'email1', 'email2', 'copyright', 'contact_us_desc']) {
      assert.equal(typeof m.result[0][key], 'string', key);
    }
    assert.equal(m.result[0].maintainance, 'No');
    assert.match(m.result[0].address, /^(true|false)$/);

    const acc = await makeAccount(server, '9000000009');
    const like = await server.api('/updatefacebooklikes', { userId: acc.userId, userMobileNo: acc.mobile });
    assert.deepEqual([like.json.status, like.json.result[0]], [1, 'done']);
    const twice = await server.api('/updatefacebooklikes', { userId: acc.userId, userMobileNo: acc.mobile });
    assert.notEqual(twice.json.result[0], 'done', 'a reward is paid once');
    // A claim sent again with its key gets its first answer again, and pays nothing more.
    const keyed = { userId: acc.userId, userMobileNo: acc.mobile, idempotencyKey: 'r-1' };
    const tweet = (await server.api('/updatetwitterlikes', keyed)).json;
    assert.deepEqual((await server.api('/updatetwitterlikes', keyed)).json, tweet);
    assert.equal(tweet.result[0], 'done');

    const support = await server.api('/support', { userId: acc.userId, title: ' ', message: 'The dice feel lucky today' });
    assert.equal(support.json.success, 2);

    const board = (await server.api('/topPlayersRecord', '{}')).json;
    assert.equal(board.status, 1);
    assert.match(board.message, /Success/);
    assert.ok(board.result.some((r) => r.userId === acc.userId && r.availableBalance === '502.00'));

    const history = (await server.api('/getTransactionList', { customerId: acc.userId, transactionId: '', pageNo: '0' })).json;
    assert.equal(history.success, 1);
    assert.ok(history.result.length >= 2);
    for (const row of history.result) {
      assert.match(row.transactionDate, /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
      assert.match(row.transactionStatus, /^(Yes|No)$/);
    }
    const past = (await server.api('/getTransactionList', { customerId: acc.userId, transactionId: '', pageNo: '5' })).json;
    assert.deepEqual(past.result, []);
  });

  await t.test('MalformedBodiesGetACleanAnswer', async () => {
    const cases = [
      ['/login', '{not json'],
      ['/login', '[1,2,3]'],
      ['/signUp', '"text"'],
      ['/signUp', { mobile: { $ne: 1 }, password: ['x'], userName: 42 }],
      ['/updateplayerProgress', { userId: 'missing', playerProgress: 'x'.repeat(10000) }],
      ['/getplayerProgress', { userId: '__proto__' }],
      ['/getTransactionList', { customerId: 'constructor', pageNo: '-9' }],
      ['/OtpVerify', { mobile: null, otp: null }],
      ['/updateDevice', 'null'],
      ['/changePassword', { userId: 'toString' }],
    ];
    for (const [p, body] of cases) {
      const res = await server.api(p, body);
      assert.ok(res.json, `${p} answers JSON for ${JSON.stringify(body)}`);
      assert.notEqual(res.json.status, 1, `${p} refuses ${JSON.stringify(body)}`);
      assert.ok(res.status < 500, `${p} is no server error`);
    }
    const huge = await server.api('/login', JSON.stringify({ email: 'x'.repeat(400000) }));
    assert.equal(huge.status, 413);
    const get = await fetch(`http://127.0.0.1:${server.ports.api}/getRoomDetails`);
    assert.equal((await get.json()).status, 1, 'GET works without a body');
    assert.equal((await server.api('/getGameVersion', '{}')).json.status, 1, 'still serving');
  });
});
