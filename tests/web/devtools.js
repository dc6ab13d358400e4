'use strict';
// Debian's chromium, headless, driven over the DevTools protocol (raw, over devserver's `ws`
// module): a fresh profile per run, pages opened as flat sessions, phone metrics and touch.

const { spawn, execFileSync } = require('child_process');
const path = require('path');
const { createRequire } = require('module');

const ROOT = path.resolve(__dirname, '..', '..');
const devRequire = createRequire(path.join(ROOT, 'devserver', 'package.json'));
const WebSocket = devRequire('ws');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`timed out: ${what}`)), ms); });
  try { return await Promise.race([promise, timeout]); } finally { clearTimeout(timer); }
}

function findChromium() {
  for (const name of [process.env.CHROMIUM, 'chromium', 'chromium-browser']) {
    if (!name) continue;
    try {
      return execFileSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' }).trim() || null;
    } catch (_) { /* next */ }
  }
  return null;
}

// Starts chromium with a fresh profile; { child, address } where address resolves to the
// browser's DevTools socket. `gl` draws WebGL in software (SwiftShader).
function launch(binary, profile, { windowSize = '540,960', gl = false } = {}) {
  const args = ['--headless', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${windowSize}`, 'about:blank'];
  if (gl) args.unshift('--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist');
  else args.unshift('--disable-gpu');
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');  // root only
  const child = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const address = new Promise((resolve, reject) => {
    child.stderr.on('data', (d) => {
      log += d;
      if (log.length > 100000) log = log.slice(-50000);
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(log);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`chromium exited ${code}: ${log.slice(-2000)}`)));
  });
  return { child, address: withTimeout(address, 60000, 'chromium start') };
}

// A DevTools connection to one page (a flat session over the browser's socket).
class Page {
  static async open(browserUrl) {
    const ws = new WebSocket(browserUrl, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    await withTimeout(new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); }), 10000, 'DevTools socket');
    const page = new this(ws);  // the class it was called on (a test may extend it)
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
    this.console = [];
    this.timeoutMs = 15000;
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
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.console.push(text);
        if (process.env.ZENTARI_PAGE_LOG) console.log(`page: ${text}`);
      }
      if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        this.console.push(`exception: ${d.text} ${d.exception ? d.exception.description : ''}`);
      }
      for (const l of [...this.listeners]) l(msg);
    });
  }

  send(method, params = {}) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (this.sessionId) message.sessionId = this.sessionId;
    this.ws.send(JSON.stringify(message));
    return withTimeout(new Promise((resolve, reject) => this.pending.set(id, { resolve, reject })), this.timeoutMs, method);
  }

  // Resolves once the main frame has finished loading a page whose address holds `part`.
  waitForLoad(part, ms = 15000) {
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
    }), ms, `page ${part}`);
  }

  async eval(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`page script failed: ${exceptionDetails.text} ${exceptionDetails.exception ? exceptionDetails.exception.description : ''}`);
    return result.value;
  }

  // Polls expression until it is truthy; its value, or an error after ms.
  async waitFor(expression, ms, what) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await this.eval(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out after ${ms} ms: ${what}`);
      await sleep(200);
    }
  }

  // A phone: its screen in CSS pixels, its pixel ratio, mobile layout and touch input.
  async emulatePhone({ width = 390, height = 844, scale = 3 } = {}) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await this.send('Emulation.setEmitTouchEventsForMouse', { enabled: true, configuration: 'mobile' });
  }

  // A finger's tap at page point (x, y) in CSS pixels: down, a short hold, up.
  async tap(x, y) {
    const points = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    await sleep(60);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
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

  async screenshotData() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  close() { this.ws.close(); }
}

module.exports = { findChromium, launch, Page, sleep, withTimeout, WebSocket, ROOT };
