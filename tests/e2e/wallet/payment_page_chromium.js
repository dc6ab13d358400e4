'use strict';
// devserver's payment page in a real browser: Debian's chromium, headless, driven over the
// DevTools protocol. Pay credits the deposit once (a double tap sends one request) and ends at the
// success address; Cancel ends at the failure address and leaves the balance as it was.
// Exit 0 when all holds, 77 when chromium is not installed (the test is skipped), 1 otherwise.
// ZENTARI_SHOTS=DIR keeps screenshots of the pages there.

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { createRequire } = require('module');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const DEVSERVER = path.join(ROOT, 'devserver');
const devRequire = createRequire(path.join(DEVSERVER, 'package.json'));
const WebSocket = devRequire('ws');
const { startServer, makeAccount } = require(path.join(DEVSERVER, 'test', 'helpers'));

const SKIP = 77;
const SUCCESS = 'Welcome/payMentSucces/1';
const FAILURE = 'Welcome/payMentSucces/0';

function findChromium() {
  for (const name of [process.env.CHROMIUM, 'chromium', 'chromium-browser']) {
    if (!name) continue;
    try {
      return execFileSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' }).trim() || null;
    } catch (_) { /* next */ }
  }
  return null;
}

function check(condition, what) {
  if (!condition) throw new Error(`check failed: ${what}`);
  console.log(`ok - ${what}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`timed out: ${what}`)), ms); });
  try { return await Promise.race([promise, timeout]); } finally { clearTimeout(timer); }
}

// Starts chromium with a fresh profile; resolves with its DevTools address.
function launch(binary, profile) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=540,960', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');  // root only
  const child = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const address = new Promise((resolve, reject) => {
    child.stderr.on('data', (d) => {
      log += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(log);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`chromium exited ${code}: ${log.slice(-2000)}`)));
  });
  return { child, address: withTimeout(address, 30000, 'chromium start') };
}

// A DevTools connection to one page (flat sessions over the browser's socket).
class Page {
  static async open(browserUrl) {
    const ws = new WebSocket(browserUrl, { perMessageDeflate: false });
    await withTimeout(new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); }), 10000, 'DevTools socket');
    const page = new Page(ws);
    const { targetId } = await page.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await page.send('Target.attachToTarget', { targetId, flatten: true });
    page.sessionId = sessionId;
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Network.enable');
    return page;
  }

  constructor(ws) {
    this.ws = ws;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.requests = [];
    ws.on('message', (data) => {
      const msg = JSON.parse(data.toString());
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} (${msg.error.code})`));
        else resolve(msg.result);
        return;
      }
      if (msg.method === 'Network.requestWillBeSent') this.requests.push(msg.params.request);
      for (const l of [...this.listeners]) l(msg);
    });
  }

  send(method, params = {}) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (this.sessionId) message.sessionId = this.sessionId;
    this.ws.send(JSON.stringify(message));
    return withTimeout(new Promise((resolve, reject) => this.pending.set(id, { resolve, reject })), 15000, method);
  }

  // Resolves once the main frame has finished loading a page whose address holds `part`.
  waitForLoad(part) {
    let url = '';
    return withTimeout(new Promise((resolve) => {
      const listener = (msg) => {
        if (msg.method === 'Page.frameNavigated' && !msg.params.frame.parentId) url = msg.params.frame.url;
        if (msg.method === 'Page.loadEventFired' && url.includes(part)) {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve(url);
        }
      };
      this.listeners.push(listener);
    }), 15000, `page ${part}`);
  }

  async eval(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true });
    if (exceptionDetails) throw new Error(`page script failed: ${exceptionDetails.text}`);
    return result.value;
  }

  // A real mouse press and release at the centre of the element.
  async click(selector) {
    const box = await this.eval(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height }; })()`);
    if (!(box.w > 0 && box.h > 0)) throw new Error(`${selector} is not visible`);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }
  }

  async screenshot(name) {
    const dir = process.env.ZENTARI_SHOTS;
    if (!dir) return;
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, name), Buffer.from(data, 'base64'));
  }

  close() { this.ws.close(); }
}

async function main() {
  const binary = findChromium();
  if (!binary) {
    console.log('skip: chromium is not installed (scripts/install-deps.sh installs it)');
    return SKIP;
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zentari-chromium-'));
  const server = await startServer();
  const browser = launch(binary, profile);
  let page;
  try {
    const acc = await makeAccount(server, '9300000001');
    const balance = async () => (await server.api('/login', {
      email: acc.mobile, password: acc.password, LoginType: 'custom', deviceId: acc.deviceId,
    })).json.result.mainWallet;
    const base = `http://127.0.0.1:${server.ports.payment}/zentari/restPhp/index.php`;
    page = await Page.open(await browser.address);

    // Pay.
    const before = Number(await balance());
    let loaded = page.waitForLoad('pay_by_paytm');
    await page.send('Page.navigate', { url: `${base}/Paytm/pay_by_paytm/A93abcdefghijk/${acc.userId}/100` });
    await loaded;
    check((await page.eval('document.title')) === 'Zentari payment', 'the payment page loads');
    check((await page.eval("document.getElementById('amount').textContent")).includes('100.00'), 'it shows the amount');
    check((await page.eval("document.getElementById('order').textContent")) === 'A93abcdefghijk', 'it shows the order');
    check((await page.eval("getComputedStyle(document.querySelector('main')).borderTopLeftRadius")) === '22px',
      'its own style sheet applies');
    check((await page.eval("getComputedStyle(document.getElementById('pay')).backgroundColor")) === 'rgb(27, 143, 76)',
      'the Pay button is drawn in its colour');
    await page.screenshot('payment-page.png');

    loaded = page.waitForLoad(SUCCESS);
    await page.click('#pay');
    // A second tap while the first is on its way: the page sends nothing more.
    await page.click('#pay').catch(() => {});
    const ending = await loaded;
    check(ending.endsWith(SUCCESS), 'Pay ends at the success address');
    check((await page.eval("document.getElementById('result').textContent")) === 'Payment successful', 'the success page says so');
    await page.screenshot('payment-success.png');
    const posts = page.requests.filter((r) => r.url.endsWith('/Paytm/complete') && r.method === 'POST');
    check(posts.length === 1, 'a double tap on Pay sends one request');
    check(posts[0].postData === 'orderId=A93abcdefghijk&result=pay', 'the request carries the order and the pressed button');
    const paid = Number(await balance());
    check(Math.abs(paid - (before + 100)) < 0.001, `the deposit balance grew by 100 (${before} -> ${paid})`);

    // Cancel.
    loaded = page.waitForLoad('pay_by_paytm');
    await page.send('Page.navigate', { url: `${base}/Paytm/pay_by_paytm/A93cancelorder/${acc.userId}/60` });
    await loaded;
    loaded = page.waitForLoad(FAILURE);
    await page.click('#cancel');
    check((await loaded).endsWith(FAILURE), 'Cancel ends at the failure address');
    check((await page.eval("document.getElementById('result').textContent")) === 'Payment failed', 'the failure page says so');
    await page.screenshot('payment-cancelled.png');
    check(Math.abs(Number(await balance()) - paid) < 0.001, 'a cancelled payment leaves the balance unchanged');
    return 0;
  } finally {
    if (page) page.close();
    browser.child.kill('SIGKILL');
    await sleep(100);
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error(`not ok - ${e.message}`);
  process.exit(1);
});
