'use strict';
// Entry point: starts the game API, the match server and the payment/KYC
// server on loopback and prints the chosen ports as one JSON line on stdout.

const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const { Store, log } = require('./store');
const { createApiApp } = require('./api');
const { createPaymentApp } = require('./payment');
const { MatchServer, DEFAULTS } = require('./match');
const { attachPush } = require('./push');
const { servePlay, withCors } = require('./play');

const USAGE = `usage: node server.js [--api-port 3015] [--match-port 3016] [--payment-port 3017]
       [--host 127.0.0.1] [--data DIR] [--bot-wait 10] [--app-version 1.0.0] [--update-package FILE]
       [--maintenance] [--only-otp-login] [--no-kyc-auto-approve] [--cert FILE --key FILE]`;

function parseArgs(argv, env = process.env) {
  const o = {
    apiPort: 3015, matchPort: 3016, paymentPort: 3017, host: '127.0.0.1',
    data: path.join(__dirname, 'data'), appVersion: '1.0.0', maintenance: {}, kycAutoApprove: true, match: {},
  };
  const num = (v, name) => {
    const n = Number(v);
    if (v === undefined || v === '' || !Number.isFinite(n)) throw new Error(`${name} needs a number`);
    return n;
  };
  const port = (v, name) => {
    const n = num(v, name);
    if (!Number.isInteger(n) || n < 0 || n > 65535) throw new Error(`${name} needs a port number`);
    return n;
  };
  const envNum = (key, field) => { if (env[key] !== undefined && env[key] !== '') o.match[field] = num(env[key], key); };
  envNum('DEVSERVER_TURN_SECONDS', 'turnSeconds');
  envNum('DEVSERVER_WAIT_SECONDS', 'waitSeconds');
  envNum('DEVSERVER_PRIVATE_WAIT_SECONDS', 'privateWaitSeconds');
  envNum('DEVSERVER_BOT_WAIT', 'botWait');
  envNum('DEVSERVER_BOT_DELAY', 'botDelay');
  envNum('DEVSERVER_PASS_DELAY', 'passDelay');
  envNum('DEVSERVER_ANIM_SCALE', 'animScale');
  envNum('DEVSERVER_TIME_SCALE', 'timeScale');
  envNum('DEVSERVER_LIVES', 'lives');
  envNum('DEVSERVER_RESUME_WAIT', 'resumeWait');
  if (env.DEVSERVER_KYC_AUTO_APPROVE === '0') o.kycAutoApprove = false;
  envNum('DEVSERVER_VERIFIABLE_DICE', 'verifiableDice');
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => argv[++i];
    switch (a) {
      case '--api-port': o.apiPort = port(next(), a); break;
      case '--match-port': o.matchPort = port(next(), a); break;
      case '--payment-port': o.paymentPort = port(next(), a); break;
      case '--host': o.host = next() || o.host; break;
      case '--data': o.data = path.resolve(next() || o.data); break;
      case '--bot-wait': o.match.botWait = num(next(), a); break;
      case '--app-version': o.appVersion = next() || o.appVersion; break;
      case '--update-package': o.updatePackage = path.resolve(next() || ''); break;
      case '--maintenance': o.maintenance.on = true; break;
      case '--only-otp-login': o.maintenance.onlyOtpLogin = true; break;
      case '--no-kyc-auto-approve': o.kycAutoApprove = false; break;
      case '--cert': o.cert = next(); break;
      case '--key': o.key = next(); break;
      case '--help': case '-h': throw new Error(USAGE);
      default: throw new Error(`unknown option ${a}\n${USAGE}`);
    }
  }
  if (Boolean(o.cert) !== Boolean(o.key)) throw new Error('--cert and --key go together');
  return o;
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

async function start(options) {
  const store = new Store(options.data);
  const ports = {};
  const urlHost = options.host.includes(':') ? `[${options.host}]` : options.host;
  // With a certificate every role is served over TLS (https and wss); otherwise plain http.
  const tls = options.cert ? { cert: fs.readFileSync(options.cert), key: fs.readFileSync(options.key) } : null;
  const makeServer = () => (tls ? https.createServer(tls) : http.createServer());
  const scheme = tls ? 'https' : 'http';
  const apiServer = makeServer();
  const paymentServer = makeServer();
  const matchServer = makeServer();
  const push = attachPush(apiServer);
  const apiApp = createApiApp(store, {
    push,
    appVersion: options.appVersion, maintenance: options.maintenance, updatePackage: options.updatePackage,
    siteUrl: () => `${scheme}://${urlHost}:${ports.api}`,
  });
  const paymentApp = createPaymentApp(store, {
    kycAutoApprove: options.kycAutoApprove, publicUrl: () => `${scheme}://${urlHost}:${ports.payment}`,
  });
  // The browser build (make web) under /play; DEVSERVER_WEB_DIR names another build folder.
  const webDir = options.webDir || process.env.DEVSERVER_WEB_DIR || path.join(__dirname, '..', 'build', 'web');
  apiServer.on('request', servePlay(apiApp, {
    webDir,
    servers: () => ({
      baseUrl: `${scheme}://${urlHost}:${ports.api}`,
      socketBaseUrl: `${scheme}://${urlHost}:${ports.match}`,
      paymentBaseUrl: `${scheme}://${urlHost}:${ports.payment}/zentari/restPhp/index.php`,
    }),
  }));
  paymentServer.on('request', withCors(paymentApp));
  const match = new MatchServer(matchServer, store, { ...DEFAULTS, ...options.match });

  ports.api = await listen(apiServer, options.apiPort, options.host);
  ports.match = await listen(matchServer, options.matchPort, options.host);
  ports.payment = await listen(paymentServer, options.paymentPort, options.host);

  const close = () => new Promise((resolve) => {
    match.close();
    push.close();
    let left = 3;
    const done = () => { if (--left === 0) resolve(); };
    for (const s of [apiServer, paymentServer, matchServer]) {
      s.close(done);
      if (s.closeAllConnections) s.closeAllConnections();
    }
    try { store.save(); } catch (e) { log(`cannot save state: ${e.message}`); }
  });
  return { ports, store, match, close };
}

if (require.main === module) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`${e.message}\n`);
    process.exit(2);
  }
  start(options).then(({ ports, close }) => {
    process.stdout.write(`${JSON.stringify(ports)}\n`);
    log(`game API on ${options.host}:${ports.api}, match server on ${ports.match}, payment on ${ports.payment}; data in ${options.data}`);
    const stop = () => close().then(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
  }, (e) => {
    log(`cannot start: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { start, parseArgs };
