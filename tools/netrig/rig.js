#!/usr/bin/env node
'use strict';
// Network-fault rig: one online match of headless autoplay clients against devserver over a bad
// link, then what held and the figures (summary.json in the output folder). With --money, one
// more client on the same link signs in, deposits and withdraws meanwhile, and the rig checks
// that devserver moved each amount once and that the player was told what happened.
//
// With root and network namespaces: devserver in one namespace, each client in its own, every
// client namespace joined to the server's through a vde hub and its own wirefilter (delay and
// jitter; this kernel has no netem), loss and partitions from nftables in the client namespaces
// (which also count the bytes and connection attempts). Without them the rig says so and runs the
// same match through a user-space proxy on loopback (delay, jitter, cuts, and whole match
// messages lost in place of lost packets).
//
//   node tools/netrig/rig.js --binary zentari-headless --profile 3G|bad|cut --players 2|4 [--money] --out DIR
//
// Exit 0: everything held; 1: something did not (see the output); 77: nothing could be run.

const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const os = require('os');

const ROOT = path.resolve(__dirname, '..', '..');
const SPEED = 4; // game seconds per real second, on the server and in the clients
const PORTS = { api: 3015, match: 3016, payment: 3017 };
const SERVER_IP = '10.77.0.1';

// Each way: delay and jitter in ms, loss in per mille on each packet, partitions in real seconds.
const PROFILES = {
  '3G': { delay: 150, jitter: 50, loss: 20, cuts: [] },
  bad: { delay: 300, jitter: 50, loss: 50, cuts: [] },
  cut: { delay: 20, jitter: 5, loss: 0, cuts: [10, 40] },
};

function args() {
  const a = { players: 2, profile: '3G', out: '', binary: '', userspace: false, money: false, timeout: 270 };
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i++) {
    const k = v[i];
    if (k === '--binary') a.binary = v[++i];
    else if (k === '--profile') a.profile = v[++i];
    else if (k === '--players') a.players = Number(v[++i]);
    else if (k === '--out') a.out = v[++i];
    else if (k === '--timeout') a.timeout = Number(v[++i]);
    else if (k === '--userspace') a.userspace = true;
    else if (k === '--money') a.money = true;
    else throw new Error(`unknown option ${k}`);
  }
  if (!PROFILES[a.profile]) throw new Error(`--profile needs one of ${Object.keys(PROFILES).join(', ')}`);
  if (![2, 3, 4].includes(a.players)) throw new Error('--players needs 2, 3 or 4');
  if (!a.binary) throw new Error('--binary is needed');
  return a;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const say = (line) => process.stdout.write(`${line}\n`);

function run(cmd, argv, input) {
  const r = spawnSync(cmd, argv, { input, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${cmd} ${argv.join(' ')}: ${(r.stderr || r.error || '').toString().trim()}`);
  return r.stdout;
}

function which(cmd) {
  return spawnSync('sh', ['-c', `command -v ${cmd}`]).status === 0;
}

// Why namespaces cannot be used here, or '' when they can.
function namespacesRefused() {
  if (typeof process.getuid === 'function' && process.getuid() !== 0) return 'not running as root';
  for (const tool of ['ip', 'nft', 'vde_switch', 'wirefilter']) if (!which(tool)) return `${tool} is not installed`;
  const probe = `zrprobe${process.pid}`;
  const r = spawnSync('ip', ['netns', 'add', probe], { encoding: 'utf8' });
  if (r.status !== 0) return `ip netns add refused: ${(r.stderr || '').trim()}`;
  spawnSync('ip', ['netns', 'del', probe]);
  return '';
}

// Namespaces, hub, wirefilters and nftables tables; undone by teardown().
class NamespaceNet {
  constructor(id, clients, profile, dir) {
    this.id = id;
    this.dir = dir;
    this.server = `zr${id}s`;
    this.clients = Array.from({ length: clients }, (_, i) => `zr${id}c${i}`);
    this.profile = profile;
    this.pidfiles = [];
  }

  exec(ns, argv) { return ['ip', 'netns', 'exec', ns, ...argv]; }

  setup() {
    const sock = (name) => path.join(this.dir, `sw-${name}`);
    const up = (ns, dev, ip) => {
      run('ip', ['netns', 'add', ns]);
      const pid = path.join(this.dir, `${ns}.pid`);
      this.pidfiles.push(pid);
      run('ip', ['netns', 'exec', ns, 'vde_switch', '-x', '-t', dev, '-s', sock(ns), '-d', '-p', pid]);
      run('ip', ['netns', 'exec', ns, 'ip', 'link', 'set', 'lo', 'up']);
      run('ip', ['netns', 'exec', ns, 'ip', 'addr', 'add', `${ip}/24`, 'dev', dev]);
      run('ip', ['netns', 'exec', ns, 'ip', 'link', 'set', dev, 'up']);
    };
    up(this.server, 'rig0', SERVER_IP);
    const p = this.profile;
    this.clients.forEach((ns, i) => {
      up(ns, 'rig0', `10.77.0.${10 + i}`);
      const pid = path.join(this.dir, `wf${i}.pid`);
      this.pidfiles.push(pid);
      run('wirefilter', ['-v', `${sock(this.server)}:${sock(ns)}`, '-d', `${p.delay}+${p.jitter}`, '--daemon', '--pidfile', pid]);
      // Counted before the loss and the partition: what the client offers and what reaches it.
      run('ip', ['netns', 'exec', ns, 'nft', '-f', '-'], `
table inet rig {
  counter matchIn { }
  counter matchOut { }
  counter otherIn { }
  counter otherOut { }
  counter attempts { }
  chain partition { }
  chain input { type filter hook input priority 0; policy accept;
    iifname "lo" accept
    tcp sport ${PORTS.match} counter name "matchIn"
    tcp sport != ${PORTS.match} counter name "otherIn"
    jump partition
    ${p.loss > 0 ? `numgen random mod 1000 < ${p.loss} drop` : ''}
  }
  chain output { type filter hook output priority 0; policy accept;
    oifname "lo" accept
    tcp dport ${PORTS.match} counter name "matchOut"
    tcp dport != ${PORTS.match} counter name "otherOut"
    tcp flags & (syn | ack) == syn counter name "attempts"
    jump partition
    ${p.loss > 0 ? `numgen random mod 1000 < ${p.loss} drop` : ''}
  }
}
`);
    });
  }

  serverCommand(argv) { return this.exec(this.server, argv); }
  clientCommand(i, argv) { return this.exec(this.clients[i], argv); }
  serverHost() { return SERVER_IP; }
  serverPorts() { return PORTS; }

  cut(i, on) {
    if (on) run('ip', ['netns', 'exec', this.clients[i], 'nft', 'add', 'rule', 'inet', 'rig', 'partition', 'drop']);
    else run('ip', ['netns', 'exec', this.clients[i], 'nft', 'flush', 'chain', 'inet', 'rig', 'partition']);
  }

  counters(i) {
    const text = run('ip', ['netns', 'exec', this.clients[i], 'nft', '-j', 'list', 'counters', 'table', 'inet', 'rig']);
    const out = {};
    for (const item of JSON.parse(text).nftables) if (item.counter) out[item.counter.name] = { packets: item.counter.packets, bytes: item.counter.bytes };
    return out;
  }

  teardown() {
    for (const ns of [this.server, ...this.clients]) spawnSync('ip', ['netns', 'del', ns]);
    for (const f of this.pidfiles) {
      try { process.kill(Number(fs.readFileSync(f, 'utf8').trim())); } catch (_) { /* gone already */ }
    }
  }
}

// Loopback with a proxy in front of each server port: every chunk is held for the delay (order
// kept per direction); a cut holds everything (nothing is refused: a partition does not answer).
class ProxyNet {
  constructor(clients, profile) {
    this.profile = profile;
    this.proxies = [];
    this.held = Array.from({ length: clients }, () => false);
    this.counts = Array.from({ length: clients }, () => ({ matchIn: 0, matchOut: 0, otherIn: 0, otherOut: 0, attempts: 0, messagesDropped: 0 }));
    this.ports = {};
    this.upstream = {};
    this.withdrawalCuts = new Map(); // client -> seconds of partition once a withdrawal is answered
  }

  // Once the server answers this client's next withdrawal, its link is cut for that long (the
  // answer is held with the rest): the money has moved, the player cannot have heard so.
  cutWhenWithdrawalAnswered(i, seconds, done) { this.withdrawalCuts.set(i, { seconds, done }); }

  setup() {}

  // Starts one proxy per client and port once the server's ports are known.
  async listen(serverPorts, clients) {
    this.upstream = serverPorts;
    this.ports = Array.from({ length: clients }, () => ({}));
    for (let i = 0; i < clients; i++) {
      for (const role of Object.keys(serverPorts)) {
        const server = net.createServer((down) => this.pipe(i, role, down));
        await new Promise((r) => server.listen(0, '127.0.0.1', r));
        this.ports[i][role] = server.address().port;
        this.proxies.push(server);
      }
    }
  }

  // The server's WebSocket frames after the upgrade answer, with a "42" event frame now and then
  // left out whole (the user-space stand-in for loss: TCP itself never loses bytes). Compressed
  // frames are passed on untouched: leaving one out would break the inflate of every later one.
  messageDropper(i) {
    let head = true;
    let buffer = Buffer.alloc(0);
    return (data) => {
      buffer = Buffer.concat([buffer, data]);
      const out = [];
      if (head) {
        const end = buffer.indexOf('\r\n\r\n');
        if (end < 0) return null;
        out.push(buffer.subarray(0, end + 4));
        buffer = buffer.subarray(end + 4);
        head = false;
      }
      for (;;) {
        if (buffer.length < 2) break;
        let len = buffer[1] & 0x7f;
        let at = 2;
        if (len === 126) { if (buffer.length < 4) break; len = buffer.readUInt16BE(2); at = 4; }
        else if (len === 127) { if (buffer.length < 10) break; len = Number(buffer.readBigUInt64BE(2)); at = 10; }
        if (buffer.length < at + len) break;
        const frame = buffer.subarray(0, at + len);
        const text = (buffer[0] & 0x0f) === 1 && buffer.subarray(at, at + 2).toString() === '42';
        if (text && Math.random() * 1000 < this.profile.loss) this.counts[i].messagesDropped += 1;
        else out.push(frame);
        buffer = buffer.subarray(at + len);
      }
      return out.length ? Buffer.concat(out) : null;
    };
  }

  pipe(i, role, down) {
    const c = this.counts[i];
    c.attempts += 1;
    const up = net.connect(this.upstream[role], '127.0.0.1');
    const filter = role === 'match' && this.profile.loss > 0 ? this.messageDropper(i) : null;
    let withdrawal = false;
    const lane = (from, to, counter, keep = null, answers = false) => {
      let last = 0;
      const queue = [];
      const flush = () => {
        while (queue.length && !this.held[i] && queue[0].at <= Date.now()) to.write(queue.shift().data);
        if (queue.length) setTimeout(flush, this.held[i] ? 50 : Math.max(1, queue[0].at - Date.now()));
      };
      from.on('data', (received) => {
        c[counter] += received.length;
        const data = keep ? keep(received) : received;
        if (!data) return;
        if (role === 'payment' && !answers && data.includes('addWithdrawAmount')) withdrawal = true;
        const cut = answers && withdrawal ? this.withdrawalCuts.get(i) : null;
        if (cut) {
          this.withdrawalCuts.delete(i);
          this.cut(i, true);
          setTimeout(() => { this.cut(i, false); cut.done(); }, cut.seconds * 1000);
        }
        const p = this.profile;
        last = Math.max(last, Date.now() + p.delay + (Math.random() * 2 - 1) * p.jitter);
        queue.push({ at: last, data });
        if (queue.length === 1) setTimeout(flush, Math.max(1, last - Date.now()));
      });
    };
    const match = role === 'match';
    lane(down, up, match ? 'matchOut' : 'otherOut');
    lane(up, down, match ? 'matchIn' : 'otherIn', filter, true);
    const end = () => { down.destroy(); up.destroy(); };
    down.on('error', end).on('close', end);
    up.on('error', end).on('close', end);
  }

  serverCommand(argv) { return argv; }
  clientCommand(i, argv) { return argv; }
  serverHost() { return '127.0.0.1'; }
  serverPorts() { return { api: 0, match: 0, payment: 0 }; }
  cut(i, on) { this.held[i] = on; }
  counters(i) {
    const out = {};
    for (const [k, v] of Object.entries(this.counts[i])) out[k] = { bytes: v, packets: k === 'attempts' ? v : undefined };
    return out;
  }
  teardown() { for (const s of this.proxies) s.close(); }
}

function spawnLogged(argv, env, outFile) {
  const out = fs.openSync(outFile, 'w');
  const err = fs.openSync(`${outFile}.err`, 'w');
  const child = spawn(argv[0], argv.slice(1), { env: { ...process.env, ...env }, stdio: ['ignore', out, err] });
  child.exitCodeP = new Promise((r) => child.on('exit', (code, sig) => r(code === null ? `signal ${sig}` : code)));
  return child;
}

// Runs a program, noting when each line of its output came (seconds since the start).
function spawnTimed(argv, env, outFile, children, limitSeconds) {
  const child = spawn(argv[0], argv.slice(1), { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', fs.openSync(`${outFile}.err`, 'w')] });
  children.push(child);
  const start = Date.now();
  const file = fs.openSync(outFile, 'w');
  const timed = [];
  let rest = '';
  const note = (text) => {
    const t = (Date.now() - start) / 1000;
    timed.push({ t, text });
    fs.writeSync(file, `${t.toFixed(2)} ${text}\n`);
  };
  child.stdout.on('data', (d) => {
    rest += d;
    for (let nl = rest.indexOf('\n'); nl >= 0; nl = rest.indexOf('\n')) { note(rest.slice(0, nl)); rest = rest.slice(nl + 1); }
  });
  const timer = setTimeout(() => child.kill('SIGKILL'), limitSeconds * 1000);
  return new Promise((resolve) => child.on('close', (code, sig) => {
    clearTimeout(timer);
    if (rest) note(rest);
    fs.closeSync(file);
    resolve({ exit: code === null ? `signal ${sig}` : code, lines: timed, seconds: (Date.now() - start) / 1000 });
  }));
}

// A request to devserver's loopback-only admin routes, sent from the server's own side.
const ADMIN_REQUEST = `
const [scheme, host, port, route, body] = process.argv.slice(1);
const req = require(scheme).request({ host, port, path: route, method: 'POST', localAddress: '127.0.0.1',
  rejectUnauthorized: false, headers: { 'Content-Type': 'application/json' } }, (res) => { res.pipe(process.stdout); });
req.on('error', (e) => { process.stderr.write(e.message); process.exit(1); });
req.end(body);`;

function adminRequest(netw, scheme, port, route, body) {
  const argv = netw.serverCommand(['node', '-e', ADMIN_REQUEST, scheme, netw.serverHost(), String(port), route, JSON.stringify(body)]);
  return new Promise((resolve) => {
    const child = spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    child.stdout.on('data', (d) => { text += d; });
    child.on('close', () => { try { resolve(JSON.parse(text)); } catch (_) { resolve(null); } });
  });
}

// "balance after: deposit 600.00, winnings 0.00, withdrawable 0.00" -> numbers
function balances(line) {
  const m = /deposit (-?[0-9.]+), winnings (-?[0-9.]+)/.exec(line || '');
  return m ? { deposit: Number(m[1]), winnings: Number(m[2]) } : null;
}

const DEPOSIT = 100;
const WINNINGS = 300;
const WITHDRAWAL = 60;
const WITHDRAWAL_SENT = 'Amount withdrawal successfuly.';
const WITHDRAWAL_NOT_CONFIRMED = 'We could not confirm your withdrawal: check your history in a minute';
const WITHDRAWAL_CUT_SECONDS = 15; // past the client's 10 s wait for an answer

// Sign-in and deposit in one run, winnings credited, then sign-in and withdrawal in a second run
// (the restart keeps what the first one stored).
async function moneySteps(a, netw, scheme, ports, env, dir, children, mobile, cutOnAnswer) {
  const base = [a.binary, '--headless', '--login', mobile];
  const deposit = await spawnTimed(netw.clientCommand(a.players, [...base, '--deposit', String(DEPOSIT)]), env,
    path.join(dir, 'money-deposit.out'), children, 120);
  const credit = await adminRequest(netw, scheme, ports.payment, '/admin/credit', { user: mobile, amount: String(WINNINGS) });
  let cut = null;
  if (cutOnAnswer) {
    cut = { seconds: WITHDRAWAL_CUT_SECONDS, over: false };
    netw.cutWhenWithdrawalAnswered(a.players, cut.seconds, () => { cut.over = true; });
  }
  const withdraw = await spawnTimed(netw.clientCommand(a.players, [...base, '--withdraw', 'paytm', String(WITHDRAWAL)]), env,
    path.join(dir, 'money-withdraw.out'), children, 120);
  return { deposit, withdraw, credited: !!(credit && credit.status === 1), cut };
}

// A certificate for the server's address, for the client's list of trusted authorities.
function makeCertificate(dir) {
  const cert = path.join(dir, 'server', 'cert.pem');
  const key = path.join(dir, 'server', 'key.pem');
  run('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '1',
    '-subj', `/CN=${SERVER_IP}`, '-addext', `subjectAltName=IP:${SERVER_IP}`, '-keyout', key, '-out', cert]);
  return { cert, key };
}

// What the money client was told against what devserver recorded; figures and failures.
function checkMoney(steps, state, mobile, failures) {
  const at = (run, start) => run.lines.find((l) => l.text.startsWith(start));
  const all = (run, start) => run.lines.filter((l) => l.text.startsWith(start)).map((l) => l.text);
  const user = Object.values(state.users || {}).find((u) => u.mobile === mobile);
  const records = user ? (state.transactions || []).filter((t) => t.userId === user.userId && t.success) : [];
  const deposits = records.filter((t) => t.kind === 'deposit');
  const withdrawals = records.filter((t) => t.kind === 'withdraw');
  const seconds = (line, from) => (line ? +(line.t - (from ? from.t : 0)).toFixed(1) : null);
  const fail = (text) => failures.push(`money: ${text}`);
  const m = { mobile, deposit: {}, withdraw: {} };

  for (const [name, run] of [['deposit', steps.deposit], ['withdraw', steps.withdraw]]) {
    const login = at(run, 'login ');
    const answer = at(run, 'answer: ') || at(run, `${name} `);
    m[name].signInSeconds = login && login.text.startsWith('login ok') ? seconds(login) : null;
    m[name].seconds = seconds(answer, login); // signed in -> the answer
    m[name].balanceSeconds = seconds(at(run, 'balance after'), login); // signed in -> the new balance shown
    m[name].exit = run.exit;
    m[name].answer = answer ? answer.text : '';
    m[name].before = balances(all(run, 'balance before')[0]);
    m[name].after = balances(all(run, 'balance after')[0]);
    if (m[name].signInSeconds === null) fail(`the ${name} run did not sign in: ${login ? login.text : `exit ${run.exit}`}`);
  }
  m.server = user ? { deposit: user.mainWallet, winnings: user.winWallet, deposits: deposits.length, withdrawals: withdrawals.length } : null;
  if (!user) { fail('devserver has no account for the money client'); return m; }
  if (!steps.credited) fail('the winnings credit was refused');

  // Every balance is what its records add up to.
  const total = records.reduce((sum, t) => sum + t.amount, 0);
  if (Math.abs(total - (user.mainWallet + user.winWallet + (user.bonus || 0))) > 0.005) {
    fail(`devserver's balances (${user.mainWallet} + ${user.winWallet}) are not what its records add up to (${total})`);
  }

  const d = m.deposit;
  if (deposits.length > 1) fail(`the deposit was credited ${deposits.length} times`);
  if (d.answer === 'answer: payment page ended paid') {
    if (deposits.length !== 1 || deposits[0].amount !== DEPOSIT) fail(`told paid, devserver credited ${deposits.map((t) => t.amount)}`);
    if (!d.before || !d.after || Math.abs(d.after.deposit - d.before.deposit - DEPOSIT) > 0.005) {
      fail(`told paid, the balance went from ${JSON.stringify(d.before)} to ${JSON.stringify(d.after)}`);
    }
    if (d.after && Math.abs(d.after.deposit - user.mainWallet) > 0.005) fail(`the client shows a deposit balance of ${d.after.deposit}, devserver ${user.mainWallet}`);
  } else if (deposits.length) {
    fail(`the deposit went through but the player was told "${d.answer}"`);
  } else {
    fail(`the deposit did not go through: "${d.answer}"`);
  }

  const w = m.withdraw;
  const debited = withdrawals.reduce((sum, t) => sum - t.amount, 0);
  if (withdrawals.length > 1) fail(`the withdrawal was debited ${withdrawals.length} times (${debited} in all)`);
  if (withdrawals.some((t) => t.amount !== -WITHDRAWAL)) fail(`the withdrawal debited ${withdrawals.map((t) => t.amount)}`);
  if (w.before && w.before.winnings !== WINNINGS) fail(`the withdrawal run began with winnings ${w.before.winnings}, devserver had ${WINNINGS}`);
  if (d.after && w.before && Math.abs(w.before.deposit - d.after.deposit) > 0.005) fail(`the restart showed a deposit balance of ${w.before.deposit}, not ${d.after.deposit}`);
  const told = w.answer.replace(/^answer: /, '');
  w.outcome = told === WITHDRAWAL_SENT ? 'sent' : told === WITHDRAWAL_NOT_CONFIRMED ? 'not confirmed' : 'refused';
  if (w.outcome === 'refused' && withdrawals.length) fail(`the withdrawal went through but the player was told "${w.answer}"`);
  else if (w.outcome === 'refused') fail(`the withdrawal did not go through: "${w.answer}"`);
  if (w.outcome === 'sent' && withdrawals.length !== 1) fail(`told sent, devserver debited ${withdrawals.length} times`);
  if (steps.cut && w.outcome !== 'not confirmed') fail(`the answer to the withdrawal was cut off, yet the player was told "${w.answer}"`);
  // After the answer, or after the refresh that follows an unconfirmed one: the server's winnings.
  if (w.outcome !== 'refused' && (!w.after || Math.abs(w.after.winnings - user.winWallet) > 0.005)) {
    fail(`after the withdrawal the client shows ${JSON.stringify(w.after)}, devserver winnings ${user.winWallet}`);
  }
  return m;
}

const lines = (file) => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n') : []);

function words(line) {
  const w = {};
  for (const part of line.split(' ')) { const eq = part.indexOf('='); if (eq > 0) w[part.slice(0, eq)] = part.slice(eq + 1); }
  return w;
}

async function waitFor(done, ms) {
  const end = Date.now() + ms;
  while (!done()) { if (Date.now() > end) return false; await sleep(100); }
  return true;
}

async function main() {
  const a = args();
  const profile = PROFILES[a.profile];
  const dir = a.out || fs.mkdtempSync(path.join(os.tmpdir(), `netrig-${a.profile}-`));
  // A fresh server and fresh clients: the records checked are this run's only.
  for (const old of ['server', 'money', ...Array.from({ length: 4 }, (_, i) => `client${i}`)]) fs.rmSync(path.join(dir, old), { recursive: true, force: true });
  fs.mkdirSync(path.join(dir, 'server'), { recursive: true });
  const refused = a.userspace ? 'asked for the user-space proxy' : namespacesRefused();
  let mode = 'namespaces';
  if (refused) {
    mode = 'proxy';
    say(`netrig: network namespaces not used (${refused}); running the user-space fault proxy (delay, jitter, cuts, whole match messages lost in place of packets)`);
  }
  const id = `${process.pid % 100000}`;
  const links = a.players + (a.money ? 1 : 0); // the money client comes last
  const netw = mode === 'namespaces' ? new NamespaceNet(id, links, profile, dir) : new ProxyNet(links, profile);
  const children = [];
  const cleanup = () => {
    for (const c of children) if (c.exitCode === null) { try { c.kill('SIGKILL'); } catch (_) { /* gone */ } }
    netw.teardown();
  };
  process.on('SIGTERM', () => { cleanup(); process.exit(1); });
  try {
    netw.setup();
    // devserver
    const sp = netw.serverPorts();
    // The client sends payments in the clear to its own machine only: over the namespaces' link
    // the servers speak TLS.
    const tls = a.money && mode === 'namespaces' ? makeCertificate(dir) : null;
    const scheme = tls ? 'https' : 'http';
    const serverArgv = netw.serverCommand(['node', path.join(ROOT, 'devserver', 'server.js'), '--host', netw.serverHost(),
      '--api-port', String(sp.api), '--match-port', String(sp.match), '--payment-port', String(sp.payment),
      '--bot-wait', '-1', '--data', path.join(dir, 'server'), ...(tls ? ['--cert', tls.cert, '--key', tls.key] : [])]);
    const server = spawn(serverArgv[0], serverArgv.slice(1), {
      // Play runs SPEED times faster, but a turn keeps its real 20 s: a partition is measured
      // against the time a player really has.
      env: { ...process.env, DEVSERVER_FIXED_OTP: '4321', DEVSERVER_TIME_SCALE: String(1 / SPEED), DEVSERVER_TURN_SECONDS: String(20 * SPEED) },
      stdio: ['ignore', 'pipe', fs.openSync(path.join(dir, 'server', 'log'), 'w')],
    });
    children.push(server);
    const ports = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('devserver did not start')), 20000);
      server.stdout.on('data', (d) => {
        text += d;
        const nl = text.indexOf('\n');
        if (nl >= 0) { clearTimeout(timer); resolve(JSON.parse(text.slice(0, nl))); }
      });
    });
    if (netw instanceof ProxyNet) await netw.listen(ports, links);
    const clientEnv = (i, folder) => {
      const p = netw instanceof ProxyNet ? netw.ports[i] : ports;
      const host = netw instanceof ProxyNet ? '127.0.0.1' : netw.serverHost();
      const base = `${scheme}://${host}:`;
      return {
        ...(tls ? { ZENTARI_CA_BUNDLE: tls.cert } : {}),
        ZENTARI_DATA_DIR: path.join(dir, folder), ZENTARI_BASE_URL: base + p.api,
        ZENTARI_SOCKET_BASE_URL: base + p.match, ZENTARI_PAYMENT_BASE_URL: `${base}${p.payment}/zentari/restPhp/index.php`,
        ZENTARI_DEV_OTP_CODE: '4321', ZENTARI_AUTOPLAY_SPEED: String(SPEED), ASAN_OPTIONS: 'detect_leaks=0',
      };
    };

    // Clients
    const started = Date.now();
    const outs = [];
    for (let i = 0; i < a.players; i++) {
      const out = path.join(dir, `client${i}.out`);
      outs.push(out);
      children.push(spawnLogged(netw.clientCommand(i, [a.binary, '--headless', '--autoplay', '--login', `98765500${10 + i}`,
        '--mode', 'quick', '--players', String(a.players)]), clientEnv(i, `client${i}`), out));
    }
    const clients = children.slice(1);
    // Meanwhile, on a link of its own with the same faults, the money client. Under "cut" (through
    // the proxy, which sees the requests) its link is cut as the withdrawal's answer comes.
    const moneyMobile = '9876550090';
    const money = a.money ? moneySteps(a, netw, scheme, ports, clientEnv(a.players, 'money'), dir, children, moneyMobile,
      a.profile === 'cut' && netw instanceof ProxyNet) : null;

    // Partitions of client 0, once its match runs.
    const partitions = [];
    const runningSince = () => lines(outs[0]).some((l) => l.includes(' start turn='));
    if (profile.cuts.length) {
      await waitFor(runningSince, 90000);
      const matchOver = () => clients[0].exitCode !== null || lines(outs[0]).some((l) => l.startsWith('final server') || l.startsWith('result '));
      for (const seconds of profile.cuts) {
        await sleep(3000);
        if (matchOver()) break;
        const before = netw.counters(0);
        const linesBefore = lines(`${outs[0]}.err`).length;
        const from = Date.now();
        netw.cut(0, true);
        await sleep(seconds * 1000);
        netw.cut(0, false);
        const after = netw.counters(0);
        const during = lines(`${outs[0]}.err`).slice(linesBefore);
        const minutes = (Date.now() - from) / 60000;
        partitions.push({
          seconds,
          connectionAttemptsPerMinute: +((after.attempts.packets - before.attempts.packets) / minutes).toFixed(1),
          reconnectsPerMinute: +(during.filter((l) => l.includes('[socket] connection error') || l.includes('[socket] disconnected')).length / minutes).toFixed(1),
          requestFailuresPerMinute: +(during.filter((l) => l.includes('[http] transfer failed')).length / minutes).toFixed(1),
        });
        // Back at the table (or out of the match) before the next one.
        const lastLink = () => lines(outs[0]).filter((l) => l.startsWith('link ')).slice(-1)[0];
        await waitFor(() => matchOver() || lastLink() === 'link Game_Running', 45000);
        partitions[partitions.length - 1].matchGoesOn = !matchOver();
      }
    }

    const deadline = Math.max(10000, a.timeout * 1000 - (Date.now() - started));
    const exits = await Promise.race([Promise.all(clients.map((c) => c.exitCodeP)), sleep(deadline).then(() => null)]);
    const counters = clients.map((_, i) => netw.counters(i));
    const seconds = (Date.now() - started) / 1000;
    const moneyDone = money ? await money : null; // each of its runs is bounded by itself
    const moneyCounters = money ? netw.counters(a.players) : null;
    // devserver writes its state as it stops.
    const serverGone = new Promise((r) => server.on('exit', r));
    server.kill('SIGTERM');
    await Promise.race([serverGone, sleep(5000)]);

    // What held
    const serverLog = lines(path.join(dir, 'server', 'log'));
    const missed = serverLog.filter((l) => l.includes('missed a turn')).length;
    const report = { profile: a.profile, mode, players: a.players, seconds: +seconds.toFixed(1), missedTurns: missed, partitions, clients: [] };
    const failures = [];
    if (!exits) failures.push(`the match did not end within ${a.timeout} s`);
    outs.forEach((out, i) => {
      const l = lines(out);
      const result = l.find((x) => x.startsWith('result '));
      const srv = words(l.find((x) => x.startsWith('final server')) || '');
      const board = words(l.find((x) => x.startsWith('final board')) || '');
      // After every turn: the board this client played against the positions of the server's list.
      let checked = 0;
      const differences = [];
      for (let k = 1; k < l.length; k++) {
        if (!l[k].startsWith('board ') || !l[k - 1].startsWith('event playerObject')) continue;
        const server = {};
        for (const m of l[k - 1].matchAll(/ ([0-9A-Za-z_-]+):Active:[0-9]+:\[([0-9,]+)\]/g)) server[m[1]] = m[2];
        checked += 1;
        for (const [u, pos] of Object.entries(words(l[k]))) {
          if (server[u] !== undefined && server[u] !== pos) differences.push(`${u} board ${pos} server ${server[u]}`);
        }
      }
      const c = {
        user: (l.find((x) => x.startsWith('user ')) || '').slice(5),
        turnsChecked: checked,
        boardDifferences: differences,
        exit: exits ? exits[i] : 'running',
        result: result || '',
        winner: result ? words(result).winner || '' : '',
        reconnects: l.filter((x) => x === 'link ReConnecting').length,
        messages: l.filter((x) => x.startsWith('message ')).map((x) => x.slice(8)),
        messagesLost: counters[i].messagesDropped ? counters[i].messagesDropped.bytes : 0,
        boardMatchesServer: Object.keys(board).length > 0 && Object.entries(board).every(([u, pos]) => srv[u] === pos),
        bytes: { matchIn: counters[i].matchIn.bytes, matchOut: counters[i].matchOut.bytes, otherIn: counters[i].otherIn.bytes, otherOut: counters[i].otherOut.bytes },
      };
      report.clients.push(c);
    });
    const winners = new Set(report.clients.filter((c) => c.winner).map((c) => c.winner));
    const serverWon = serverLog.some((l) => / won$/.test(l));
    if (a.profile === 'cut') {
      // The cut client rides out the short partition; the long one ends its match by the rules
      // (its turns time out until its lives are gone, or it gives up reconnecting) and it is told.
      const cutClient = report.clients[0];
      const others = report.clients.slice(1);
      if (!serverWon) failures.push('the server named no winner');
      if (partitions.length < profile.cuts.length) failures.push(`the match ended before partition ${partitions.length + 1}`);
      if (!cutClient.winner && cutClient.messages.length === 0) failures.push('the cut client ended without a result or a message');
      for (const c of others) if (!c.winner || c.exit !== 0) failures.push(`client ${c.user} did not end with the result`);
      if (winners.size > 1) failures.push(`clients disagree on the winner: ${[...winners]}`);
    } else {
      for (const c of report.clients) {
        if (!c.winner || c.exit !== 0) failures.push(`client ${c.user} ended without the result (exit ${c.exit}): ${c.result}`);
        if (!c.boardMatchesServer) failures.push(`client ${c.user}: its board differs from the server's at the end`);
        // A match message the proxy left out is a move the client can only learn from the next list.
        if (c.boardDifferences.length && c.messagesLost === 0) failures.push(`client ${c.user}: board differs from the server's after a turn: ${c.boardDifferences.slice(0, 3).join('; ')}`);
      }
      if (winners.size !== 1) failures.push(`clients disagree on the winner: ${[...winners]}`);
      if (!serverWon) failures.push('the server named no winner');
    }
    if (moneyDone) {
      const statePath = path.join(dir, 'server', 'state.json');
      const state = fs.existsSync(statePath) ? JSON.parse(fs.readFileSync(statePath, 'utf8')) : {};
      report.money = checkMoney(moneyDone, state, moneyMobile, failures);
      report.money.withdrawalAnswerCut = moneyDone.cut ? moneyDone.cut.seconds : 0;
      report.money.bytes = { in: moneyCounters.otherIn.bytes, out: moneyCounters.otherOut.bytes };
    }
    report.failures = failures;
    fs.writeFileSync(path.join(dir, 'summary.json'), `${JSON.stringify(report, null, 2)}\n`);
    const bytes = report.clients.map((c) => `${c.bytes.matchIn}/${c.bytes.matchOut}`).join(' ');
    say(`netrig ${a.profile} ${a.players}p (${mode}): ${seconds.toFixed(0)} s, missed turns ${missed}, turns compared ${report.clients.map((c) => `${c.turnsChecked} (${c.boardDifferences.length} differing)`).join('/')}, reconnects ${report.clients.map((c) => c.reconnects).join('/')}, match bytes in/out per client ${bytes}`);
    if (report.money) {
      const m = report.money;
      say(`netrig ${a.profile} money: sign-in ${m.deposit.signInSeconds} s + deposit ${m.deposit.seconds} s ("${m.deposit.answer}"), sign-in ${m.withdraw.signInSeconds} s + withdrawal ${m.withdraw.seconds} s (${m.withdraw.outcome}${m.withdrawalAnswerCut ? `, its answer cut off for ${m.withdrawalAnswerCut} s` : ''}), devserver ${m.server ? `${m.server.deposits} deposit(s), ${m.server.withdrawals} withdrawal(s)` : 'no account'}, bytes in/out ${m.bytes.in}/${m.bytes.out}`);
    }
    for (const p of partitions) say(`netrig ${a.profile}: ${p.seconds} s partition: ${p.connectionAttemptsPerMinute} connection attempts/min, ${p.reconnectsPerMinute} reconnect events/min, ${p.requestFailuresPerMinute} failed requests/min`);
    for (const f of failures) say(`netrig FAILED: ${f}`);
    say(`netrig: details in ${dir}`);
    cleanup();
    process.exit(failures.length ? 1 : 0);
  } catch (e) {
    say(`netrig: ${e.stack || e}`);
    cleanup();
    process.exit(1);
  }
}

main();
