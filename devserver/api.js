'use strict';
// Game API: JSON over POST (GET accepted where no body is needed), answering
// with the keys the client reads.

const crypto = require('crypto');
const express = require('express');
const fs = require('fs');
const zlib = require('zlib');
const { log, moneyText, checkPassword } = require('./store');
const { catalogue } = require('./catalogue');
const { mountCollector } = require('./collector');
const { mountOAuth } = require('./oauth');

const OTP_SENT = 'OTP is sent on your mobile number, Please verify OTP';
const OTP_VERIFIED = 'Otp Verified successfully, Registration Successful.';
const OTP_LIFETIME_MS = 10 * 60 * 1000;
const OTP_MAX_ATTEMPTS = 5;
const PROGRESS_MAX_CHARS = 8192;

// A member as text: strings as they are, numbers as decimal text, anything else empty.
function str(body, key, max = 256) {
  const v = body && typeof body === 'object' ? body[key] : undefined;
  if (typeof v === 'string') return v.length > max ? v.slice(0, max) : v;
  if (typeof v === 'number' && Number.isFinite(v)) return String(v);
  return '';
}

const isMobile = (s) => /^[0-9]{10}$/.test(s);

function accountResult(store, user) {
  const kyc = store.state.kyc[user.userId];
  return {
    userId: user.userId,
    userName: user.userName,
    emailId: user.email,
    mobile: user.mobile,
    socialId: user.socialId,
    referalCode: user.ownReferralCode,
    kycStatus: kyc && kyc.kyc_status ? kyc.kyc_status : 'Pending',
    mainWallet: moneyText(user.mainWallet),
    winWallet: moneyText(user.winWallet),
    bonus: moneyText(user.bonus),
    availableBalance: moneyText(store.available(user)),
  };
}

function newOtp() {
  const fixed = process.env.DEVSERVER_FIXED_OTP;
  if (fixed && /^[0-9]{4,6}$/.test(fixed)) return fixed;
  const digits = crypto.randomInt(4, 7);
  return String(crypto.randomInt(0, 10 ** digits)).padStart(digits, '0');
}

function sendOtp(user) {
  const code = newOtp();
  user.otp = { code, expires: Date.now() + OTP_LIFETIME_MS, attempts: 0 };
  log(`OTP for ${user.mobile}: ${code}`);
}

// Checks an OTP and uses it up on success; too many wrong tries void it.
function takeOtp(user, code) {
  const otp = user && user.otp;
  if (!otp || Date.now() > otp.expires || otp.attempts >= OTP_MAX_ATTEMPTS) return false;
  const a = Buffer.from(String(code));
  const b = Buffer.from(otp.code);
  if (a.length === b.length && crypto.timingSafeEqual(a, b)) {
    delete user.otp;
    return true;
  }
  otp.attempts += 1;
  return false;
}

function deviceFields(body) {
  return {
    deviceName: str(body, 'deviceName'), deviceOs: str(body, 'deviceOs'), deviceRam: str(body, 'deviceRam'),
    deviceModel: str(body, 'deviceModel'), deviceProcessor: str(body, 'deviceProcessor'),
  };
}

// Finds the account a LoginData-like body names and checks its password.
function authenticate(store, body) {
  const loginType = str(body, 'LoginType') || 'custom';
  const email = str(body, 'email');
  const password = str(body, 'password');
  const user = loginType === 'custom'
    ? store.byMobile(email) || store.byEmail(email)
    : store.bySocialId(email);
  if (!user) return { error: loginType === 'custom' ? 'Incorrect email or password' : 'Data not found' };
  if (!checkPassword(user, password)) return { error: 'Incorrect email or password' };
  return { user };
}

// A size x size RGB PNG of one colour, or of the colours pixel(x, y) gives.
function tinyPng(r, g, b, size = 64, pixel = null) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const x of buf) c = crcTable[(c ^ x) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type), data]);
    const c = Buffer.alloc(4); c.writeUInt32BE(crc(td));
    return Buffer.concat([len, td, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0); ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 2; // 8-bit RGB
  const rows = [];
  for (let y = 0; y < size; y++) {
    const row = Buffer.alloc(1 + size * 3);
    for (let x = 0; x < size; x++) row.set(pixel ? pixel(x, y) : [r, g, b], 1 + x * 3);
    rows.push(row);
  }
  const raw = Buffer.concat(rows);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

function createApiApp(store, options = {}) {
  const app = express();
  app.disable('x-powered-by');
  // The sign-in stand-in reads form posts, so it comes before the JSON reader (the site address
  // is known once the server listens).
  mountOAuth(app, { siteUrl: () => siteUrl() });
  app.use(express.json({ limit: '256kb', type: () => true }));

  const routes = {};
  const route = (path, handler) => { routes[path] = handler; };

  route('/signUp', (body) => {
    const mobile = str(body, 'mobile');
    const email = str(body, 'email');
    const password = str(body, 'password');
    const registrationType = str(body, 'registrationType') === 'facebook' ? 'facebook' : 'custom';
    const socialId = str(body, 'socialId');
    const userName = str(body, 'userName', 64) || `Guest${crypto.randomInt(1, 99999)}`;
    if (!isMobile(mobile)) return { status: 0, success: 0, message: 'Mobile no should contains 10 numbers' };
    // The OTP sign-in may come without a password: the verified code becomes it.
    if (password.length < 3 && !(password === '' && registrationType === 'custom')) {
      return { status: 0, success: 0, message: 'Password must contains atleast 3 characters' };
    }
    if (registrationType === 'facebook' && !socialId) return { status: 0, success: 0, message: 'Social id is required' };

    let user = store.byMobile(mobile);
    if (user && user.verified) return { status: 0, success: 0, message: 'Mobile already exist' };
    const emailOwner = store.byEmail(email);
    if (emailOwner && emailOwner !== user) return { status: 0, success: 0, message: 'Email already exist' };
    const socialOwner = store.bySocialId(socialId);
    if (socialOwner && socialOwner !== user) return { status: 0, success: 0, message: 'Socialid already exits' };

    const fields = {
      userName, email, mobile, socialId, registrationType,
      referalCode: str(body, 'referalCode', 32), country_name: str(body, 'country_name', 64) || 'India',
      deviceId: str(body, 'deviceId'), device: deviceFields(body),
    };
    // An unverified sign-up may be repeated: it replaces the earlier attempt.
    if (user) Object.assign(user, fields);
    else user = store.createUser(fields);
    if (password) store.setPassword(user, password);
    sendOtp(user);
    return { status: 1, success: 1, message: OTP_SENT, result: accountResult(store, user) };
  });

  route('/login', (body) => {
    const { user, error } = authenticate(store, body);
    if (error) return { status: 0, success: 0, message: error };
    if (user.blocked) return { status: 0, success: 0, message: 'User is blocked by admin' };
    if (!user.verified) {
      sendOtp(user);
      return { status: 0, success: 0, message: 'User Not Verified' };
    }
    const deviceId = str(body, 'deviceId');
    if (user.deviceId && deviceId !== user.deviceId) return { status: 0, success: 0, message: 'Device Id not matched' };
    if (!user.deviceId) user.deviceId = deviceId;
    return { status: 1, success: 1, message: 'Login successfully', result: accountResult(store, user) };
  });

  const verifyOtp = (body, setPassword) => {
    const mobile = str(body, 'mobile');
    const user = store.byMobile(mobile) || (mobile ? store.findUser((u) => u.pendingMobile === mobile) : null);
    const otp = str(body, 'otp', 16);
    if (!user || !otp || !takeOtp(user, otp)) return { status: 0, success: 0, message: 'Invalid OTP' };
    user.verified = true;
    if (user.pendingMobile === mobile && !store.byMobile(mobile)) user.mobile = mobile;
    delete user.pendingMobile;
    const kyc = store.state.kyc[user.userId];
    if (kyc) kyc.is_mobileVerified = 'Yes';
    // Signing in by OTP alone: the verified code is the account's password from now on.
    if (setPassword) store.setPassword(user, otp);
    return { status: 1, success: 1, message: OTP_VERIFIED, result: { userId: user.userId } };
  };
  route('/OtpVerify', (body) => verifyOtp(body, false));
  route('/OtpVerifyOnce', (body) => verifyOtp(body, true));

  route('/resendOtp', (body) => {
    const mobile = str(body, 'mobile');
    const user = store.byMobile(mobile) || (mobile ? store.findUser((u) => u.pendingMobile === mobile) : null);
    if (!user) return { status: 0, success: 0, message: 'Invalid User' };
    sendOtp(user);
    return { status: 1, success: 1, message: OTP_SENT };
  });

  route('/forgotPassword', (body) => {
    const user = store.byMobile(str(body, 'mobile'));
    if (!user) return { status: 0, success: '0', message: 'Invalid User' };
    // The new password travels by the same development channel as the OTP.
    const code = newOtp();
    store.setPassword(user, code);
    log(`OTP for ${user.mobile}: ${code} (new password)`);
    return { status: 1, success: '1', message: 'Password is sent on your mobile number.' };
  });

  route('/updateDevice', (body) => {
    const { user, error } = authenticate(store, body);
    if (error) return { status: 0, success: 0, message: error };
    if (user.blocked) return { status: 0, success: 0, message: 'User is blocked by admin' };
    user.deviceId = str(body, 'deviceId');
    user.device = deviceFields(body);
    return { status: 1, success: 1, message: 'Device Id updated successfully', result: accountResult(store, user) };
  });

  route('/updateProfile', (body) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, message: 'Data not found' };
    const name = str(body, 'name', 64);
    const email = str(body, 'email');
    const mobile = str(body, 'mobile');
    if (mobile && !isMobile(mobile)) return { status: 0, success: 0, message: 'Please enter valid mobile number.' };
    const mobileOwner = store.byMobile(mobile);
    if (mobileOwner && mobileOwner !== user) return { status: 0, success: 0, message: 'Mobile already exist' };
    const emailOwner = store.byEmail(email);
    if (emailOwner && emailOwner !== user) return { status: 0, success: 0, message: 'Email already exist' };
    if (name) user.userName = name;
    if (email) user.email = email;
    if (mobile && mobile !== user.mobile) {
      user.mobile = mobile;
      const kyc = store.state.kyc[user.userId];
      if (kyc) kyc.is_mobileVerified = 'No';
    }
    if (str(body, 'country_name')) user.country_name = str(body, 'country_name', 64);
    return { status: 1, success: 1, message: 'Profile updated successfully', result: accountResult(store, user) };
  });

  route('/changePassword', (body) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, message: 'Data not found' };
    const next = str(body, 'newPassword');
    if (!checkPassword(user, str(body, 'oldPassword'))) return { status: 0, success: 0, message: 'Old password is incorrect' };
    if (next !== str(body, 'confirmPassword')) return { status: 0, success: 0, message: 'old and new password does not matched.' };
    if (next.length < 3) return { status: 0, success: 0, message: 'Password must contains atleast 3 characters' };
    store.setPassword(user, next);
    return { status: 1, success: 1, message: 'Password changed successfully' };
  });

  route('/getTransactionList', (body) => {
    const user = store.user(str(body, 'customerId'));
    if (!user) return { status: 0, success: 0, message: 'Data not found', result: [] };
    const page = Math.max(0, Math.min(1e6, parseInt(str(body, 'pageNo'), 10) || 0));
    const pageSize = 10;
    const rows = store.state.transactions.filter((t) => t.userId === user.userId).reverse()
      .slice(page * pageSize, page * pageSize + pageSize)
      .map((t) => ({
        transactionId: t.transactionId,
        transactionAmount: moneyText(t.amount),
        transactionDate: t.date.slice(0, 19).replace('T', ' '),
        transactionStatus: t.success ? 'Yes' : 'No',
        transactionType: t.kind,
        description: t.description,
      }));
    return { status: 1, success: 1, message: rows.length ? 'Success' : 'No record found', result: rows };
  });

  route('/getRoomDetails', () => ({ status: 1, success: 1, message: 'Success', result: catalogue() }));

  route('/updateplayerProgress', (body) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, message: 'Data not found' };
    const progress = str(body, 'playerProgress', PROGRESS_MAX_CHARS + 1);
    if (progress.length > PROGRESS_MAX_CHARS) return { status: 0, success: 0, message: 'Progress too large' };
    let parsed;
    try { parsed = JSON.parse(progress); } catch (_) { parsed = null; }
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) {
      return { status: 0, success: 0, message: 'Invalid progress' };
    }
    user.playerProgress = progress;
    return { status: 1, success: 1, message: 'Progress updated successfully' };
  });

  route('/getplayerProgress', (body) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, message: 'Data not found' };
    return { status: 1, success: 1, message: 'Success', result: { userId: user.userId, playerProgress: user.playerProgress } };
  });

  route('/support', (body) => {
    const message = str(body, 'message', 4000);
    if (!message.trim()) return { status: 0, success: 0, message: 'Please write your queries or ideas.' };
    store.state.feedback.push({ userId: str(body, 'userId'), title: str(body, 'title'), message, date: new Date().toISOString() });
    return { status: 1, success: 2, message: 'Thank you for submiting your feedback.' };
  });

  route('/purchaseDice', () => ({ status: 0, success: 0, message: 'Item not available' }));
  route('/getItems', () => ({ status: 1, success: 1, message: 'Success', result: [] }));
  route('/getadminPercent', () => ({ status: 1, success: 1, message: 'Success', result: [{ adminPercent: '10' }] }));

  route('/topPlayersRecord', () => {
    const result = Object.values(store.state.users).filter((u) => u.verified)
      .sort((a, b) => store.available(b) - store.available(a)).slice(0, 20)
      .map((u) => ({ userId: u.userId, userName: u.userName, availableBalance: moneyText(store.available(u)) }));
    return { status: 1, success: 1, message: 'Success', result };
  });

  // The site's address once the server listens (a function), or a fixed text.
  const siteUrl = () => (typeof options.siteUrl === 'function' ? options.siteUrl() : options.siteUrl || '');
  // The update package (--update-package FILE): its checksum goes with the version, so that the
  // client installs only the very bytes published here.
  const updatePackage = options.updatePackage ? fs.readFileSync(options.updatePackage) : null;
  const updateSha256 = updatePackage ? crypto.createHash('sha256').update(updatePackage).digest('hex') : '';
  route('/getGameVersion', () => {
    const current = { version: options.appVersion || '1.0.0' };
    if (updatePackage) {
      current.sha256 = updateSha256;
      current.size = updatePackage.length;
    }
    return { status: 1, success: 1, message: 'Success', result: [current] };
  });

  route('/getMaintainance', () => {
    const m = options.maintenance || {};
    return {
      status: 1, success: 1, message: 'Success',
      result: [{
        maintainance: m.on ? 'Yes' : 'No',
        maintainanceMsg: m.message || 'The game is under maintenance, please come back later.',
        apk: m.apk || `${siteUrl()}/download/ZentariV1.0.apk`,
        website: m.website || 'market://details?id=com.zentari.ludo',
        address: m.onlyOtpLogin ? 'true' : 'false',
        email1: m.bankTransfer === false ? 'false' : 'true',
        email2: m.upiTransfer === false ? 'false' : 'true',
        copyright: m.withdrawVideo || `${siteUrl()}/site/video/withdraw`,
        contact_us_desc: m.supportChat || `${siteUrl()}/site/support-chat?to=support`,
      }],
    };
  });

  const reward = (kind) => (body) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, message: 'Data not found', result: [] };
    return store.once(user.userId, body.idempotencyKey, `reward ${kind}`, () => grant(user, kind));
  };
  const grant = (user, kind) => {
    const claimed = store.state.rewards[user.userId] || (store.state.rewards[user.userId] = {});
    if (claimed[kind]) return { status: 1, success: 1, message: 'Already rewarded', result: ['already'] };
    claimed[kind] = true;
    store.credit(user, 1, 'mainWallet', 'reward', `Reward for ${kind}`);
    return { status: 1, success: 1, message: 'Success', result: ['done'] };
  };
  route('/updatefacebooklikes', reward('facebook'));
  route('/updatetwitterlikes', reward('twitter'));
  route('/updateyoutubeview', reward('youtube'));

  for (const [path, handler] of Object.entries(routes)) {
    app.all(path, (req, res) => {
      const body = req.body && typeof req.body === 'object' && !Array.isArray(req.body) ? req.body : {};
      let answer;
      try {
        answer = handler(body);
        store.save();
      } catch (e) {
        log(`error in ${path}: ${e.stack || e}`);
        res.status(500).json({ status: 0, success: 0, message: 'Internal server error' });
        return;
      }
      res.json(answer);
    });
  }

  mountCollector(app, store);

  app.post('/push/send', (req, res) => {
    const body = req.body && typeof req.body === 'object' ? req.body : {};
    if (!options.push) return res.status(503).json({ status: 0, message: 'No push channel' });
    const reached = options.push.send(str(body, 'topic', 64), str(body, 'title', 200), str(body, 'body', 500));
    return res.json({ status: 1, reached });
  });

  app.get('/download/ZentariV1.0.apk', (req, res) => {
    if (!updatePackage) return res.status(404).type('text').send('No update package is published.');
    res.type('application/vnd.debian.binary-package').send(updatePackage);
  });

  // Stand-ins for the public website and the profile-picture service.
  app.get('/site*', (req, res) => {
    res.type('html').send('<!doctype html><html><head><meta charset="utf-8"><title>Zentari</title></head>'
      + '<body><h1>Zentari</h1><p>Development site.</p></body></html>');
  });
  // A square profile photo of its own for every id: a light figure on a colour of the id.
  const photoFor = (id) => {
    const hash = crypto.createHash('sha256').update(String(id)).digest();
    const back = [60 + (hash[0] % 140), 60 + (hash[1] % 140), 60 + (hash[2] % 140)];
    const figure = [240, 236, 228];
    return tinyPng(0, 0, 0, 64, (x, y) => {
      const head = (x - 32) ** 2 + (y - 24) ** 2 <= 11 ** 2;
      const body = y >= 40 && (x - 32) ** 2 / 22 ** 2 + (y - 64) ** 2 / 22 ** 2 <= 1;
      return head || body ? figure : back;
    });
  };
  app.get('/graph/:id/picture', (req, res) => res.type('png').send(photoFor(req.params.id)));

  app.use((req, res) => res.status(404).json({ status: 0, success: 0, message: 'Not found' }));
  // Malformed JSON and oversized bodies end here with a clean answer.
  // eslint-disable-next-line no-unused-vars
  app.use((err, req, res, next) => {
    const code = err.status && err.status >= 400 && err.status < 500 ? err.status : 500;
    if (code === 500) log(`api error: ${err.stack || err}`);
    res.status(code).json({ status: 0, success: 0, message: code === 413 ? 'Request too large' : 'Malformed request body' });
  });
  return app;
}

module.exports = { createApiApp, str, isMobile, accountResult, sendOtp, newOtp, tinyPng };
