'use strict';
// Payment and KYC front controller: KYC records, withdrawals, and the deposit
// page whose two ending addresses the client watches for.

const express = require('express');
const { bodyBudget } = require('./bodylimit');
const fs = require('fs');
const { log, money, moneyText } = require('./store');
const { str, isMobile, newOtp } = require('./api');

const FRONT = '/zentari/restPhp/index.php';
const UPLOADS = '/zentari/uploads';
const MIN_BANK_WITHDRAW = 100;
const MIN_PAYTM_WITHDRAW = 50;
// Up to this a Paytm transfer goes by the direct Paytm path; above it by the bank path.
const MAX_DIRECT_PAYTM = 100;
const MAX_AMOUNT = 1e7;
const REVIEW_PARTS = { aadhar: ['is_aadharVerified', 'aadharRejectionReason'], pan: ['is_panVerified', 'panRejectionReason'],
  bank: ['is_bankVerified', 'bankRejectionReason'] };

const KYC_TEXT_KEYS = ['adharCard_no', 'panCard_no', 'adharFron_img', 'adharBack_img', 'pan_img',
  'bank_name', 'accno', 'ifsc', 'acc_holderName', 'bank_city',
  'aadharRejectionReason', 'panRejectionReason', 'bankRejectionReason'];

function emptyKyc() {
  const k = { kyc_status: 'Pending', is_mobileVerified: 'No', is_aadharVerified: 'Pending', is_panVerified: 'Pending', is_bankVerified: 'Pending' };
  KYC_TEXT_KEYS.forEach((key) => { k[key] = ''; });
  return k;
}

// Approved overall: a verified mobile number, one verified document and a verified bank account.
function overallStatus(k) {
  const doc = k.is_aadharVerified === 'Verified' || k.is_panVerified === 'Verified';
  return k.is_mobileVerified === 'Yes' && doc && k.is_bankVerified === 'Verified' ? 'Verified' : 'Pending';
}

function isLoopback(req) {
  const a = req.socket && req.socket.remoteAddress;
  return a === '127.0.0.1' || a === '::1' || a === '::ffff:127.0.0.1';
}

function escapeHtml(s) {
  return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

// Standard Base64 of a PNG or JPEG picture, else null.
function decodePicture(text) {
  if (typeof text !== 'string' || !text) return null;
  const clean = text.replace(/\s+/g, '');
  if (!/^[A-Za-z0-9+/]+={0,2}$/.test(clean) || clean.length % 4 !== 0) return null;
  const buf = Buffer.from(clean, 'base64');
  if (buf.length > 8 && buf.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) return { buf, ext: 'png' };
  if (buf.length > 3 && buf[0] === 0xff && buf[1] === 0xd8 && buf[2] === 0xff) return { buf, ext: 'jpg' };
  return null;
}

function parseAmount(text) {
  if (!/^[0-9]+(\.[0-9]{1,2})?$/.test(text)) return NaN;
  const n = Number(text);
  return n > 0 && n <= MAX_AMOUNT ? money(n) : NaN;
}

// The deposit pages: our own markup and style, readable on a phone and in a desktop window.
const PAGE_STYLE = `
  * { box-sizing: border-box; }
  body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
    font-family: "DejaVu Sans", Verdana, sans-serif; color: #2b2d42;
    background: linear-gradient(160deg, #4b3fc4 0%, #2a2480 100%); }
  main { width: min(92vw, 440px); background: #fff; border-radius: 22px; padding: 28px 26px 24px;
    box-shadow: 0 14px 40px rgba(0, 0, 0, 0.28); text-align: center; }
  .brand { font-size: 15px; letter-spacing: 3px; text-transform: uppercase; color: #4b3fc4; font-weight: bold; }
  h1 { margin: 10px 0 18px; font-size: 26px; }
  .amount { font-size: 44px; font-weight: bold; color: #1b8f4c; margin: 6px 0 4px; }
  .currency { font-size: 24px; color: #5c6378; margin-right: 4px; }
  dl { margin: 18px 0 22px; padding: 14px 16px; background: #f2f3fa; border-radius: 14px; text-align: left; }
  dl div { display: flex; justify-content: space-between; gap: 12px; padding: 4px 0; font-size: 15px; }
  dt { color: #5c6378; }
  dd { margin: 0; font-weight: bold; word-break: break-all; text-align: right; }
  .actions { display: flex; flex-direction: column; gap: 12px; }
  button { font: inherit; font-size: 20px; font-weight: bold; border: 0; border-radius: 14px; padding: 15px; cursor: pointer; }
  button:disabled { opacity: 0.55; cursor: default; }
  .pay { background: #1b8f4c; color: #fff; }
  .cancel { background: #e8e9f3; color: #4b3fc4; }
  .note { margin: 16px 0 0; font-size: 13px; color: #8a8fa3; }
  .badge { width: 84px; height: 84px; margin: 6px auto 8px; border-radius: 50%; color: #fff; font-size: 46px;
    line-height: 84px; font-weight: bold; }
  .ok { background: #1b8f4c; }
  .failed { background: #c8384a; }
`;

function page(title, body) {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>
<meta name="viewport" content="width=device-width, initial-scale=1"><style>${PAGE_STYLE}</style></head>
<body><main>${body}</main></body></html>`;
}

function paymentPage(orderId, user, amount) {
  const o = escapeHtml(orderId);
  return page('Zentari payment', `
<div class="brand">Zentari</div>
<h1>Add money</h1>
<div class="amount" id="amount"><span class="currency">&#8377;</span>${escapeHtml(moneyText(amount))}</div>
<dl>
  <div><dt>Order</dt><dd id="order">${o}</dd></div>
  <div><dt>Account</dt><dd>${escapeHtml(user.userName || user.mobile || user.userId)}</dd></div>
  <div><dt>Credited to</dt><dd>Deposit balance</dd></div>
</dl>
<form id="payment" method="post" action="${FRONT}/Paytm/complete">
  <input type="hidden" name="orderId" value="${o}">
  <div class="actions">
    <button id="pay" class="pay" name="result" value="pay">Pay</button>
    <button id="cancel" class="cancel" name="result" value="cancel">Cancel</button>
  </div>
</form>
<p class="note">Development payment page: no real money moves.</p>
<script>
  // One press per order: a second tap while the first is on its way sends nothing.
  document.getElementById('payment').addEventListener('submit', function (event) {
    if (this.dataset.sent) { event.preventDefault(); return; }
    this.dataset.sent = '1';
    var buttons = this.querySelectorAll('button');
    setTimeout(function () { buttons.forEach(function (b) { b.disabled = true; }); }, 0);
  });
</script>`);
}

function endingPage(ok) {
  return page(ok ? 'Payment successful' : 'Payment failed', `
<div class="brand">Zentari</div>
<div class="badge ${ok ? 'ok' : 'failed'}">${ok ? '&#10003;' : '&#10007;'}</div>
<h1 id="result">${ok ? 'Payment successful' : 'Payment failed'}</h1>
<p class="note">${ok ? 'Your deposit balance is updated.' : 'Nothing was charged.'} Returning to the game&hellip;</p>`);
}

function createPaymentApp(store, options = {}) {
  const app = express();
  app.disable('x-powered-by');
  // KYC pictures come as base64 inside JSON: one large body is read at a time, so a burst of
  // uploads waits instead of taking the server's memory.
  const json = [bodyBudget({ maxBytes: 64 << 20, concurrent: 1 }), express.json({ limit: '64mb', type: () => true })];
  const form = express.urlencoded({ extended: false, limit: '16kb' });
  const baseUrl = () => (options.publicUrl ? options.publicUrl() : '');
  const kycOf = (user) => {
    if (!store.state.kyc[user.userId]) {
      store.state.kyc[user.userId] = { ...emptyKyc(), is_mobileVerified: user.verified ? 'Yes' : 'No' };
    }
    return store.state.kyc[user.userId];
  };

  const handle = (fn) => (req, res) => {
    const body = req.body && typeof req.body === 'object' && !Array.isArray(req.body) ? req.body : {};
    try {
      const answer = fn(body, req, res);
      store.save();
      if (answer !== undefined) res.json(answer);
    } catch (e) {
      log(`payment error: ${e.stack || e}`);
      res.status(500).json({ status: 0, success: 0, msg: 'Internal server error' });
    }
  };

  app.all(`${FRONT}/Kyc/getKyc`, json, handle((body) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, msg: 'User not found' };
    const kyc = kycOf(user);
    return { status: 1, success: 1, msg: 'Success', data: { ...kyc } };
  }));

  app.all(`${FRONT}/Kyc/addKyc`, json, handle((body) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, message: 'User not found' };
    const kyc = kycOf(user);

    const mobile = str(body, 'mobile');
    if (mobile && mobile !== user.mobile) {
      if (!isMobile(mobile)) return { status: 0, success: 6, message: 'Please enter valid mobile number.' };
      if (store.byMobile(mobile)) return { status: 0, success: 6, message: 'Mobile already exist' };
    }

    const pictures = {};
    for (const [key, member] of [['adharFron_img', 'aadharFrontImg'], ['adharBack_img', 'aadharBackImg'], ['pan_img', 'panImg']]) {
      const text = body[member];
      if (typeof text !== 'string' || !text) continue;
      const pic = decodePicture(text);
      if (!pic) return { status: 0, success: 0, message: 'Picture is not a PNG or JPEG image' };
      pictures[key] = pic;
    }
    for (const [key, pic] of Object.entries(pictures)) {
      kyc[key] = `${baseUrl()}${UPLOADS}/${store.savePicture(pic.buf, pic.ext)}`;
    }

    const aadharNo = str(body, 'aadharNo', 32);
    const panNo = str(body, 'panNo', 32);
    if (aadharNo || pictures.adharFron_img || pictures.adharBack_img) {
      if (aadharNo) kyc.adharCard_no = aadharNo;
      kyc.is_aadharVerified = options.kycAutoApprove ? 'Verified' : 'Submitted';
      kyc.aadharRejectionReason = '';
    }
    if (panNo || pictures.pan_img) {
      if (panNo) kyc.panCard_no = panNo;
      kyc.is_panVerified = options.kycAutoApprove ? 'Verified' : 'Submitted';
      kyc.panRejectionReason = '';
    }
    const bank = { accno: 'accno', acc_holderName: 'accHolderName', ifsc: 'ifsc', bank_name: 'bankName', bank_city: 'bankCity' };
    let bankGiven = false;
    for (const [key, member] of Object.entries(bank)) {
      const v = str(body, member, 128);
      if (v) { kyc[key] = v; bankGiven = true; }
    }
    if (bankGiven) {
      kyc.is_bankVerified = options.kycAutoApprove ? 'Verified' : 'Submitted';
      kyc.bankRejectionReason = '';
    }
    kyc.kyc_status = overallStatus(kyc);

    if (mobile && mobile !== user.mobile) {
      // A new number is confirmed by OTP before it replaces the old one.
      user.pendingMobile = mobile;
      user.otp = { code: newOtp(), expires: Date.now() + 600000, attempts: 0 };
      log(`OTP for ${mobile}: ${user.otp.code}`);
      return { status: 1, success: 4, message: 'otp send', changedMobileNumber: mobile };
    }
    return { status: 1, success: 1, message: 'Details updated' };
  }));

  app.get(`${UPLOADS}/:name`, (req, res) => {
    const file = store.picturePath(req.params.name);
    if (!file || !fs.existsSync(file)) return res.status(404).end();
    return res.type(file.endsWith('.png') ? 'png' : 'jpeg').sendFile(file);
  });

  // A developer's review of the KYC parts, and winnings for trying withdrawals: loopback only.
  const admin = express.Router();
  admin.use((req, res, next) => (isLoopback(req) ? next() : res.status(403).json({ status: 0, msg: 'Loopback only' })));
  const fail = (res, code, answer) => { res.status(code).json(answer); return undefined; };
  const adminUser = (body) => {
    const who = str(body, 'user', 64);
    return store.user(who) || store.byMobile(who);
  };
  const statuses = (user) => {
    const k = kycOf(user);
    return {
      userId: user.userId, kyc_status: k.kyc_status, is_mobileVerified: k.is_mobileVerified,
      is_aadharVerified: k.is_aadharVerified, is_panVerified: k.is_panVerified, is_bankVerified: k.is_bankVerified,
      aadharRejectionReason: k.aadharRejectionReason, panRejectionReason: k.panRejectionReason,
      bankRejectionReason: k.bankRejectionReason, winWallet: moneyText(user.winWallet), mainWallet: moneyText(user.mainWallet),
    };
  };
  admin.get('/kyc', (req, res) => {
    const user = adminUser({ user: String(req.query.user || '') });
    if (!user) return res.status(404).json({ status: 0, msg: 'User not found' });
    return res.json({ status: 1, data: statuses(user) });
  });
  admin.post('/kyc', json, handle((body, req, res) => {
    const user = adminUser(body);
    if (!user) return fail(res, 404, { status: 0, msg: 'User not found' });
    const decision = str(body, 'decision');
    const part = str(body, 'part');
    const parts = part === 'all' ? Object.keys(REVIEW_PARTS) : [part];
    if (!['approve', 'reject', 'pending'].includes(decision) || !parts.every((p) => REVIEW_PARTS[p])) {
      return fail(res, 400, { status: 0, msg: 'decision approve|reject|pending, part aadhar|pan|bank|all' });
    }
    const reason = str(body, 'reason', 200);
    if (decision === 'reject' && !reason) return fail(res, 400, { status: 0, msg: 'A rejection needs a reason' });
    const k = kycOf(user);
    for (const p of parts) {
      const [statusKey, reasonKey] = REVIEW_PARTS[p];
      k[statusKey] = { approve: 'Verified', reject: 'Rejected', pending: 'Submitted' }[decision];
      k[reasonKey] = decision === 'reject' ? reason : '';
    }
    k.kyc_status = overallStatus(k);
    log(`KYC review: ${user.userId} ${parts.join(',')} ${decision}`);
    return { status: 1, data: statuses(user) };
  }));
  admin.post('/credit', json, handle((body, req, res) => {
    const user = adminUser(body);
    const amount = parseAmount(str(body, 'amount'));
    const wallet = str(body, 'wallet') === 'mainWallet' ? 'mainWallet' : 'winWallet';
    if (!user || !Number.isFinite(amount)) return fail(res, 400, { status: 0, msg: 'user and amount needed' });
    store.credit(user, amount, wallet, wallet === 'winWallet' ? 'prize' : 'deposit', 'Development credit');
    return { status: 1, data: statuses(user) };
  }));
  app.use('/admin', admin);

  const withdraw = (body, paymentType, minimum) => {
    const user = store.user(str(body, 'userId'));
    if (!user) return { status: 0, success: 0, msg: 'User not found' };
    const amount = parseAmount(str(body, 'withdrawAmount'));
    if (!Number.isFinite(amount)) return { status: 0, success: 0, msg: 'Please Enter valid amount to withdraw' };
    if (paymentType === 'bank') {
      const kyc = store.state.kyc[user.userId];
      if (!kyc || kyc.kyc_status !== 'Verified') return { status: 1, success: 3, msg: 'Your KYC is not approved yet' };
    }
    if (amount < minimum) return { status: 1, success: 2, msg: `Withdraw amount should be greater than or equal ${minimum}` };
    const orderId = str(body, 'orderId', 64);
    if (orderId && store.state.withdrawals.some((w) => w.orderId === orderId && w.userId === user.userId)) {
      return { status: 1, success: 2, msg: 'Duplicate withdraw request' };
    }
    if (!store.debitWithdrawal(user, amount, `Withdraw by ${paymentType}`)) {
      return { status: 1, success: 2, msg: `Insufficient balance: you can withdraw up to ${moneyText(store.withdrawable(user))}` };
    }
    store.state.withdrawals.push({
      userId: user.userId, amount, paymentType, to: str(body, 'userMobileNo', 128), orderId, date: new Date().toISOString(),
    });
    return { status: 1, success: 1, msg: 'Withdraw request is sent, amount will credit to your account within 24 hours' };
  };

  // A withdrawal once per idempotency key: the request's own members (without the key) name it.
  const once = (route, body, run) => {
    const { idempotencyKey, ...request } = body;
    return store.once(str(body, 'userId'), idempotencyKey, `${route} ${JSON.stringify(request)}`, run);
  };

  app.all(`${FRONT}/Withdraw/addWithdrawAmount`, json, handle((body) => once('bank', body, () => {
    const type = str(body, 'paymentType') === 'paytm' ? 'paytm' : 'bank';
    if (type === 'paytm' && !str(body, 'userMobileNo')) return { status: 0, success: 0, msg: 'Please enter valid UPI address' };
    return withdraw(body, type, type === 'bank' ? MIN_BANK_WITHDRAW : MIN_PAYTM_WITHDRAW);
  })));

  app.all('/api/index.php/Withdraw/addWithdrawAmount', json, handle((body) => once('paytm', body, () => {
    if (!isMobile(str(body, 'userMobileNo'))) return { status: 0, success: 0, msg: 'Please enter valid mobile number which is linked with Paytm.' };
    const asked = parseAmount(str(body, 'withdrawAmount'));
    if (asked > MAX_DIRECT_PAYTM) return { status: 0, success: 0, msg: `Amounts above ${MAX_DIRECT_PAYTM} go by the bank transfer request` };
    const answer = withdraw(body, 'paytm', MIN_PAYTM_WITHDRAW);
    // This endpoint reports refusals with status 0.
    return answer.success === 1 ? answer : { status: 0, success: 0, msg: answer.msg };
  })));

  // Deposit page: one order per visit, credited once when "Pay" is pressed.
  app.get(`${FRONT}/Paytm/pay_by_paytm/:orderId/:customerId/:amount`, (req, res) => {
    const { orderId, customerId, amount } = req.params;
    const user = store.user(customerId);
    const value = parseAmount(amount);
    if (!/^[A-Za-z0-9_-]{1,64}$/.test(orderId) || !user || !Number.isFinite(value)) {
      return res.redirect(303, `${FRONT}/Welcome/payMentSucces/0`);
    }
    const existing = store.state.orders[orderId];
    if (existing && (existing.userId !== user.userId || existing.state !== 'open')) {
      return res.redirect(303, `${FRONT}/Welcome/payMentSucces/0`);
    }
    store.state.orders[orderId] = { userId: user.userId, amount: value, state: 'open', date: new Date().toISOString() };
    store.save();
    return res.type('html').send(paymentPage(orderId, user, value));
  });

  app.post(`${FRONT}/Paytm/complete`, form, (req, res) => {
    const orderId = req.body && typeof req.body.orderId === 'string' ? req.body.orderId : '';
    const order = Object.prototype.hasOwnProperty.call(store.state.orders, orderId) ? store.state.orders[orderId] : null;
    const paid = req.body && req.body.result === 'pay';
    if (!order || order.state !== 'open') return res.redirect(303, `${FRONT}/Welcome/payMentSucces/0`);
    const user = store.user(order.userId);
    order.state = paid && user ? 'paid' : 'cancelled';
    if (order.state === 'paid') store.credit(user, order.amount, 'mainWallet', 'deposit', `Deposit ${orderId}`);
    else if (user) store.addTransaction(user.userId, order.amount, 'deposit', `Deposit ${orderId}`, false);
    store.save();
    return res.redirect(303, `${FRONT}/Welcome/payMentSucces/${order.state === 'paid' ? 1 : 0}`);
  });

  app.get(`${FRONT}/Welcome/payMentSucces/:flag`, (req, res) => {
    res.type('html').send(endingPage(req.params.flag === '1'));
  });

  app.use((req, res) => res.status(404).json({ status: 0, success: 0, msg: 'Not found' }));
  // eslint-disable-next-line no-unused-vars
  app.use((err, req, res, next) => {
    const code = err.status && err.status >= 400 && err.status < 500 ? err.status : 500;
    if (code === 500) log(`payment error: ${err.stack || err}`);
    res.status(code).json({ status: 0, success: 0, msg: code === 413 ? 'Request too large' : 'Malformed request body' });
  });
  return app;
}

module.exports = { createPaymentApp, decodePicture, FRONT };
