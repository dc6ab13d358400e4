'use strict';
// Starts a devserver process on free ports with its own data folder.

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { io } = require('socket.io-client');

const FAST_MATCH_ENV = {
  DEVSERVER_TIME_SCALE: '0.02', // one game second = 20 ms
  DEVSERVER_ANIM_SCALE: '0',
  DEVSERVER_BOT_DELAY: '0.5',
  DEVSERVER_PASS_DELAY: '0.5',
};

async function startServer({ env = {}, args = [], dataDir } = {}) {
  const data = dataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-test-'));
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'),
    '--api-port', '0', '--match-port', '0', '--payment-port', '0', '--data', data, ...args], {
    env: { ...process.env, DEVSERVER_FIXED_OTP: '', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const ports = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`devserver did not start: ${stderr}`)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const nl = out.indexOf('\n');
      if (nl >= 0) { clearTimeout(timer); resolve(JSON.parse(out.slice(0, nl))); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`devserver exited ${code}: ${stderr}`)); });
  });
  const server = {
    ports, data, child,
    get log() { return stderr; },
    api: (p, body) => post(`http://127.0.0.1:${ports.api}${p}`, body),
    pay: (p, body) => post(`http://127.0.0.1:${ports.payment}/zentari/restPhp/index.php${p}`, body),
    payRoot: (p, body) => post(`http://127.0.0.1:${ports.payment}${p}`, body),
    otpFor: async (mobile) => {
      const re = new RegExp(`OTP for ${mobile}: ([0-9]+)`, 'g');
      for (let i = 0; i < 100; i++) {
        const all = [...stderr.matchAll(re)];
        if (all.length) return all[all.length - 1][1];
        await new Promise((r) => setTimeout(r, 20));
      }
      throw new Error(`no OTP logged for ${mobile}`);
    },
    socket: () => connect(ports.match),
    stop: () => new Promise((resolve) => {
      const done = (code) => {
        if (!dataDir) fs.rmSync(data, { recursive: true, force: true });
        resolve(code);
      };
      if (child.exitCode !== null) return done(child.exitCode);
      child.once('exit', done);
      child.kill('SIGTERM');
    }),
  };
  return server;
}

async function post(url, body) {
  const res = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: typeof body === 'string' ? body : JSON.stringify(body === undefined ? {} : body),
  });
  const text = await res.text();
  let json = null;
  try { json = JSON.parse(text); } catch (_) { /* left null */ }
  return { status: res.status, text, json };
}

function connect(port) {
  const socket = io(`http://127.0.0.1:${port}`, { path: '/socket.io/', transports: ['websocket'], reconnection: false });
  return new Promise((resolve, reject) => {
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', reject);
  });
}

// Resolves with the first argument of the next `event` that satisfies pred.
function nextEvent(socket, event, pred = () => true, timeoutMs = 10000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { socket.off(event, on); reject(new Error(`no ${event} within ${timeoutMs} ms`)); }, timeoutMs);
    function on(arg) {
      if (!pred(arg)) return;
      clearTimeout(timer);
      socket.off(event, on);
      resolve(arg);
    }
    socket.on(event, on);
  });
}

// Signs up and verifies an account; resolves with { userId, mobile, password, deviceId }.
async function makeAccount(server, mobile, { password = 'secret1', deviceId = `dev-${mobile}` } = {}) {
  const reg = await server.api('/signUp', {
    userName: 'Tester', email: `${mobile}@example.test`, mobile, referalCode: '', country_name: 'India', password,
    socialId: '', registrationType: 'custom', deviceId, deviceName: 'box', deviceOs: 'linux', deviceRam: '8000',
    deviceModel: 'box', deviceProcessor: 'x86',
  });
  const otp = await server.otpFor(mobile);
  await server.api('/OtpVerify', { mobile, otp });
  return { userId: reg.json.result.userId, mobile, password, deviceId };
}

module.exports = { startServer, post, connect, nextEvent, makeAccount, FAST_MATCH_ENV };
