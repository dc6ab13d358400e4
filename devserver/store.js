'use strict';
// Server state: one JSON file under the data folder, rewritten atomically on
// every change (temp file, fsync, rename) so a crash never leaves half a file.

const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const STATE_FILE = 'state.json';
const DEV_BALANCE = 500; // every new account starts with this, so paid tables can be tried
const MAX_REPLIES = 10000; // idempotency keys remembered (the oldest go first)

function log(...args) {
  process.stderr.write(`[devserver] ${args.join(' ')}\n`);
}

function emptyState() {
  // tables: the match server's running tables, so a restart mid-match can carry on.
  // replies: the first answer to each idempotency key, so a repeated request moves money once.
  return { users: {}, kyc: {}, transactions: [], withdrawals: [], orders: {}, feedback: [], rewards: {}, tables: {}, replies: {} };
}

function randomId(bytes = 8) {
  return crypto.randomBytes(bytes).toString('hex');
}

function money(n) {
  return Math.round(Number(n) * 100) / 100;
}

function moneyText(n) {
  return money(n).toFixed(2);
}

function hashPassword(password, salt = crypto.randomBytes(16).toString('hex')) {
  const hash = crypto.scryptSync(String(password), salt, 32).toString('hex');
  return { salt, hash };
}

function checkPassword(user, password) {
  if (!user || !user.passwordHash || typeof password !== 'string') return false;
  const { hash } = hashPassword(password, user.passwordSalt);
  const a = Buffer.from(hash, 'hex');
  const b = Buffer.from(user.passwordHash, 'hex');
  return a.length === b.length && crypto.timingSafeEqual(a, b);
}

class Store {
  constructor(dir) {
    this.dir = dir;
    this.file = path.join(dir, STATE_FILE);
    this.uploadDir = path.join(dir, 'uploads');
    fs.mkdirSync(this.uploadDir, { recursive: true });
    this.state = this.load();
  }

  load() {
    let text;
    try {
      text = fs.readFileSync(this.file, 'utf8');
    } catch (e) {
      if (e.code !== 'ENOENT') log('cannot read state file:', e.message);
      return emptyState();
    }
    try {
      const parsed = JSON.parse(text);
      if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) throw new Error('not an object');
      const state = emptyState();
      for (const key of Object.keys(state)) {
        if (parsed[key] !== undefined && typeof parsed[key] === typeof state[key]
            && Array.isArray(parsed[key]) === Array.isArray(state[key])) {
          state[key] = parsed[key];
        }
      }
      return state;
    } catch (e) {
      const aside = `${this.file}.corrupt-${Date.now()}`;
      try { fs.renameSync(this.file, aside); } catch (_) { /* keep going with a fresh state */ }
      log(`warning: state file is corrupt (${e.message}); moved aside to ${aside}`);
      return emptyState();
    }
  }

  save() {
    const tmp = `${this.file}.tmp-${process.pid}`;
    const fd = fs.openSync(tmp, 'w', 0o600);
    try {
      fs.writeSync(fd, JSON.stringify(this.state));
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
    fs.renameSync(tmp, this.file);
  }

  // Accounts

  user(userId) {
    if (typeof userId !== 'string' || !userId) return null;
    return Object.prototype.hasOwnProperty.call(this.state.users, userId) ? this.state.users[userId] : null;
  }

  findUser(pred) {
    return Object.values(this.state.users).find(pred) || null;
  }

  byMobile(mobile) {
    return mobile ? this.findUser((u) => u.mobile === mobile) : null;
  }

  byEmail(email) {
    if (!email) return null;
    const e = email.toLowerCase();
    return this.findUser((u) => u.email && u.email.toLowerCase() === e);
  }

  bySocialId(socialId) {
    return socialId ? this.findUser((u) => u.socialId === socialId) : null;
  }

  createUser(fields) {
    let userId;
    do { userId = randomId(8); } while (this.state.users[userId]);
    const user = {
      userId,
      userName: '', email: '', mobile: '', socialId: '', registrationType: 'custom',
      referalCode: '', ownReferralCode: randomId(3).toUpperCase(), country_name: 'India',
      passwordSalt: '', passwordHash: '', deviceId: '', device: {},
      verified: false, blocked: false,
      mainWallet: DEV_BALANCE, winWallet: 0, bonus: 0,
      playerProgress: '', createdAt: new Date().toISOString(),
      ...fields,
    };
    this.state.users[userId] = user;
    this.addTransaction(userId, DEV_BALANCE, 'bonus', 'Development balance');
    return user;
  }

  setPassword(user, password) {
    const { salt, hash } = hashPassword(password);
    user.passwordSalt = salt;
    user.passwordHash = hash;
  }

  // Money: deposits land in mainWallet, prizes in winWallet; spending takes the
  // deposit balance first.

  available(user) {
    return money(user.mainWallet + user.winWallet);
  }

  debit(user, amount, kind, description) {
    amount = money(amount);
    if (!(amount >= 0) || this.available(user) < amount) return false;
    const fromMain = Math.min(user.mainWallet, amount);
    user.mainWallet = money(user.mainWallet - fromMain);
    user.winWallet = money(user.winWallet - (amount - fromMain));
    this.addTransaction(user.userId, -amount, kind, description);
    return true;
  }

  // What can be withdrawn: the winnings. Deposits and bonus are for playing.
  withdrawable(user) {
    return money(Math.max(0, user.winWallet));
  }

  debitWithdrawal(user, amount, description) {
    amount = money(amount);
    if (!(amount > 0) || this.withdrawable(user) < amount) return false;
    user.winWallet = money(user.winWallet - amount);
    this.addTransaction(user.userId, -amount, 'withdraw', description);
    return true;
  }

  // Runs a request that moves money once per idempotency key of the user: a repeat with the same
  // key (and the same request) gets the first answer again; without a key it simply runs.
  once(userId, key, request, run) {
    if (typeof key !== 'string' || !key || key.length > 128) return run();
    const id = `${userId}:${key}`;
    const seen = Object.prototype.hasOwnProperty.call(this.state.replies, id) ? this.state.replies[id] : null;
    if (seen) {
      if (seen.request !== request) return { status: 0, success: 0, msg: 'This request key belongs to another request', message: 'This request key belongs to another request' };
      return seen.answer;
    }
    const answer = run();
    this.state.replies[id] = { request, answer, date: new Date().toISOString() };
    const ids = Object.keys(this.state.replies);
    for (let i = 0; i < ids.length - MAX_REPLIES; i += 1) delete this.state.replies[ids[i]];
    return answer;
  }

  credit(user, amount, wallet, kind, description) {
    amount = money(amount);
    user[wallet] = money(user[wallet] + amount);
    this.addTransaction(user.userId, amount, kind, description);
  }

  addTransaction(userId, amount, kind, description, success = true) {
    this.state.transactions.push({
      transactionId: String(this.state.transactions.length + 1000001),
      userId, amount: money(amount), kind, description, success, date: new Date().toISOString(),
    });
  }

  // KYC pictures are kept as files with random names; only those names ever
  // reach a path.
  savePicture(buffer, ext) {
    const name = `${randomId(12)}.${ext}`;
    fs.writeFileSync(path.join(this.uploadDir, name), buffer, { mode: 0o600 });
    return name;
  }

  picturePath(name) {
    if (typeof name !== 'string' || !/^[0-9a-f]{24}\.(png|jpg)$/.test(name)) return null;
    return path.join(this.uploadDir, name);
  }
}

module.exports = { Store, log, randomId, money, moneyText, checkPassword, hashPassword, DEV_BALANCE };
