'use strict';
// The browser build (make web) in Debian's chromium, headless, with a phone's screen (390 x 844
// CSS pixels at scale 3, mobile, touch) against its own devserver, driven by taps over the
// DevTools protocol. In order, in one browser profile:
//   - the first screen is drawn (the hub, not a blank canvas);
//   - a practice match played by taps to its result screen;
//   - sign-in with the one-time code, a setting changed, and a reload that keeps both;
//   - with the network off, a request shows the game's own message;
//   - installed: the service worker keeps this build, a new build replaces it on the next start,
//     and with the server gone the game starts from the kept copy and a practice match begins.
// Exit 0 when all holds, 77 when chromium is not installed (skipped), 1 otherwise.
// ZENTARI_SHOTS=DIR keeps screenshots; ZENTARI_PAGE_LOG=1 prints the page's log.

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { findChromium, launch, Page, sleep, ROOT } = require('./devtools');
const { startServer } = require(path.join(ROOT, 'devserver', 'test', 'helpers'));

const SKIP = 77;
const WEB_DIR = process.env.ZENTARI_WEB_DIR || path.join(ROOT, 'build', 'web');
const OTP = '424242';
const MOBILE = '9811122233';
// Game time runs this many times faster, so a whole match fits in a test.
const TIME_SCALE = 8;

function check(condition, what) {
  if (!condition) throw new Error(`check failed: ${what}`);
  console.log(`ok - ${what}`);
}

// Distinct colours among a sample of the screenshot's pixels (a PNG of 8-bit RGB or RGBA).
function distinctColours(png) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]] || 0;
      if (data[8] !== 8 || !channels) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    rows.push(line);
    previous = line;
  }
  const seen = new Set();
  for (let y = 0; y < height; y += 7)
    for (let x = 0; x < width; x += 7) {
      const i = x * channels;
      seen.add((rows[y][i] << 16) | (rows[y][i + 1] << 8) | rows[y][i + 2]);
    }
  return seen.size;
}

async function shot(page, name) {
  const data = await page.screenshotData();
  if (process.env.ZENTARI_SHOTS) {
    fs.mkdirSync(process.env.ZENTARI_SHOTS, { recursive: true });
    fs.writeFileSync(path.join(process.env.ZENTARI_SHOTS, name), data);
  }
  return data;
}

const texts = (page) => page.eval('zentari.texts()');

// Taps what is named (see zentari.locate) until `done` holds: the first tap can land while the
// screen's buttons are still locked from its opening.
async function tapUntil(page, name, done, what, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const at = await page.eval(`zentari.locate(${JSON.stringify(name)})`);
    if (at) await page.tap(at.x, at.y);
    for (let i = 0; i < 20; i++) {
      await sleep(150);
      if (await done()) return;
    }
    if (Date.now() > end) throw new Error(`timed out: ${what} (tapping ${name}; shown: ${JSON.stringify(await texts(page))})`);
  }
}

// One tap on what is named, which must be shown.
async function tapOnce(page, name) {
  const at = await page.waitFor(`zentari.locate(${JSON.stringify(name)})`, 30000, `${name} is shown`);
  await page.tap(at.x, at.y);
  await sleep(300);
}

const shown = (page, name) => () => page.eval(`!!zentari.locate(${JSON.stringify(name)})`);
const showsText = (page, text) => async () => (await texts(page)).includes(text);

async function typeText(page, text) {
  for (const ch of text) {
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
  }
}

async function openGame(page, base) {
  await page.send('Page.navigate', { url: `${base}/play/?timeScale=${TIME_SCALE}` });
  await page.waitFor('window.zentariReady || window.zentariFailed', 60000, 'the game starts');
  const failed = await page.eval('window.zentariFailed || ""');
  if (failed) throw new Error(`the game did not start: ${failed}`);
  await page.waitFor('zentari.locate("Practice")', 60000, 'the hub is shown');
}

async function firstScreen(page, base) {
  await openGame(page, base);
  const hub = await texts(page);
  check(hub.includes('Practice') && hub.includes('Online'), 'the first screen is the hub with its buttons');
  const colours = distinctColours(await shot(page, 'web-hub.png'));
  check(colours > 50, `the hub is drawn, not blank (${colours} colours in the sample)`);
  const size = await page.eval('[Module.canvas.width, Module.canvas.height]');
  check(size[0] === 390 * 3 && size[1] === 844 * 3, `the canvas fills the phone's screen in device pixels (${size})`);
}

async function practiceMatch(page) {
  await tapUntil(page, 'Practice', shown(page, '2 Players'), 'the table choice opens');
  await tapOnce(page, '2 Players');
  await tapUntil(page, 'Play', shown(page, 'CPU_1'), 'the match starts');
  check(true, 'a practice match against the computer starts from taps');
  const start = Date.now();
  let taps = 0;
  while (!(await page.eval('!!zentari.locate("WinnerScreen")'))) {
    if (Date.now() - start > 600000) throw new Error(`the match did not end within 10 minutes (${taps} taps)`);
    const at = await page.eval('zentari.matchTap()');
    if (at) {
      await page.tap(at.x, at.y);
      taps++;
    }
    await sleep(120);
  }
  await shot(page, 'web-result.png');
  const result = await texts(page);
  const outcome = result.includes('You win') ? 'won' : result.includes('You Lose') ? 'lost' : '';
  check(outcome && result.includes('Dice rolled'),
    `the match is played to its result screen (${outcome}) by ${taps} taps in ${Math.round((Date.now() - start) / 1000)} s`);
  await tapUntil(page, 'Home', shown(page, 'Practice'), 'back at the hub', 60000);
  check(true, 'Home on the result screen returns to the hub');
}

async function signIn(page) {
  await tapUntil(page, 'Tap to see your profile', showsText(page, 'Please login to continue.'), 'the sign-in question');
  // "Login" names a node of the next screen too: one tap.
  await tapOnce(page, 'Login');
  await page.waitFor('zentari.texts().includes("Get OTP")', 30000, 'the sign-in screen');
  await tapOnce(page, 'MobileNo');
  await typeText(page, MOBILE);
  await page.waitFor(`(zentari.describe("MobileNo") || {}).content === ${JSON.stringify(MOBILE)}`, 10000, 'the number is typed');
  await tapUntil(page, 'Terms', shown(page, 'Terms/Active'), 'the terms accepted');
  await tapUntil(page, 'Get OTP', shown(page, 'Verify'), 'the code screen', 30000);
  await tapOnce(page, 'Otp');
  await typeText(page, OTP);
  await page.waitFor(`(zentari.describe("Otp") || {}).content === ${JSON.stringify(OTP)}`, 10000, 'the code is typed');
  await tapUntil(page, 'Verify', async () => !(await texts(page)).includes('Guest') && !!(await page.eval('zentari.locate("Practice")')),
    'signed in, back at the hub', 60000);
  const hub = await texts(page);
  check(!hub.includes('Guest'), 'sign-in with the one-time code: the hub no longer shows a guest');
  return hub;
}

// The music switch's picture before and after a tap; the setting it stands for.
async function toggleMusic(page) {
  await tapUntil(page, 'Settings', shown(page, 'Music/Switch'), 'the settings open');
  const before = (await page.eval('zentari.describe("Music/Switch")')).picture;
  await tapUntil(page, 'Music/Switch', async () => (await page.eval('zentari.describe("Music/Switch")')).picture !== before,
    'the music switch flips');
  const after = (await page.eval('zentari.describe("Music/Switch")')).picture;
  check(after !== before, `the music switch turns (${before} -> ${after})`);
  return after;
}

async function reloadKeeps(page, base, hubAfterSignIn, musicPicture) {
  // What was saved reaches IndexedDB within a second; the test does not rely on the timer.
  await page.eval('zentari.save(), 1');
  await sleep(1500);
  await openGame(page, base);
  const hub = await texts(page);
  check(!hub.includes('Guest') && hub.some((t) => hubAfterSignIn.includes(t) && /\d/.test(t) === false && t.length > 2),
    'a reload keeps the sign-in');
  await tapUntil(page, 'Settings', shown(page, 'Music/Switch'), 'the settings open after the reload');
  const picture = (await page.eval('zentari.describe("Music/Switch")')).picture;
  check(picture === musicPicture, `a reload keeps the music setting (${picture})`);
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  await page.waitFor('!zentari.locate("Music/Switch")', 15000, 'the settings close with the back key');
}

async function networkOff(page) {
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  try {
    await tapUntil(page, 'Leaders', async () => {
      const shownTexts = await texts(page);
      return shownTexts.some((t) => /cannot be reached|connection/i.test(t));
    }, 'the game says the server cannot be reached', 60000);
    const message = (await texts(page)).find((t) => /cannot be reached|connection/i.test(t));
    check(true, `with the network off the game shows its own message: "${message}"`);
    await shot(page, 'web-offline.png');
  } finally {
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
}

// The service worker's build id and its cache's files as the page sees them.
const keptBuild = (page) => page.eval(`(async () => {
  const names = await caches.keys();
  const files = [];
  for (const name of names)
    for (const request of await (await caches.open(name)).keys()) files.push(new URL(request.url).pathname);
  return {controlled: !!navigator.serviceWorker.controller, names, files};
})()`);

async function waitForKept(page, cacheName, what) {
  const end = Date.now() + 60000;
  for (;;) {
    const kept = await keptBuild(page);
    if (kept.controlled && kept.names.length === 1 && kept.names[0] === cacheName) return kept;
    if (Date.now() > end) throw new Error(`timed out: ${what} (${JSON.stringify(kept)})`);
    await sleep(250);
  }
}

const buildIdOf = (webDir) => /const BUILD = "([^"]+)"/.exec(fs.readFileSync(path.join(webDir, 'zentari-sw.js'), 'utf8'))[1];

async function installed(page, base, webDir) {
  const first = buildIdOf(webDir);
  const kept = await waitForKept(page, `zentari-${first}`, 'the service worker keeps the build');
  const manifest = JSON.parse(await page.eval('fetch("manifest.webmanifest").then((a) => a.text())'));
  check(manifest.display === 'standalone' && manifest.orientation === 'portrait' && manifest.icons.length >= 2,
    'the page names its manifest: standalone, portrait, with icons');
  check(['/play/zentari.wasm', '/play/zentari.data', '/play/zentari.js', '/play/index.html'].every((f) => kept.files.includes(f)),
    `the page is controlled by the service worker, which keeps the build (${kept.files.length} files)`);
  // A new build: another page script and so another worker.
  const next = `${first}-next`;
  fs.appendFileSync(path.join(webDir, 'zentari-page.js'), '\nwindow.zentariBuildMark = "next";\n');
  const worker = path.join(webDir, 'zentari-sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(`const BUILD = "${first}"`, `const BUILD = "${next}"`));
  await openGame(page, base);
  check(!(await page.eval('window.zentariBuildMark || ""')), 'the start after a new build still runs the kept build whole');
  await waitForKept(page, `zentari-${next}`, 'the new build replaces the kept one');
  await openGame(page, base);
  check((await page.eval('window.zentariBuildMark || ""')) === 'next', 'the next start runs the new build, the old one is gone');
}

async function offlineStart(page, base, server) {
  await server.stop();
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await openGame(page, base);
  const colours = distinctColours(await shot(page, 'web-offline-start.png'));
  check(colours > 50, `with the server gone the kept game starts and draws its hub (${colours} colours)`);
  // The game says it has no connection; the player closes the message and plays anyway.
  await page.waitFor('zentari.texts().includes("Internet Connection not available.")', 60000, 'the game says it is offline');
  await tapUntil(page, 'OK', async () => !(await texts(page)).includes('Internet Connection not available.'), 'the message closes');
  await tapUntil(page, 'Practice', shown(page, '2 Players'), 'the table choice opens offline');
  await tapOnce(page, '2 Players');
  await tapUntil(page, 'Play', shown(page, 'CPU_1'), 'the match starts offline');
  const at = await page.waitFor('zentari.matchTap()', 60000, 'the player may roll offline');
  await page.tap(at.x, at.y);
  check(true, 'offline, a practice match starts and takes taps');
}

async function main() {
  const binary = findChromium();
  if (!binary) {
    console.log('skip: chromium is not installed (scripts/install-deps.sh installs it)');
    return SKIP;
  }
  if (!fs.existsSync(path.join(WEB_DIR, 'zentari.wasm'))) {
    console.log(`not ok - no web build in ${WEB_DIR}: run make web`);
    return 1;
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zentari-web-'));
  // A copy of the build, which the test replaces by a newer one.
  const webDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zentari-web-build-'));
  for (const name of fs.readdirSync(WEB_DIR))
    if (fs.statSync(path.join(WEB_DIR, name)).isFile()) fs.copyFileSync(path.join(WEB_DIR, name), path.join(webDir, name));
  // Sign-in by one-time code only: the sign-in screen is the code's.
  const server = await startServer({ env: { DEVSERVER_FIXED_OTP: OTP, DEVSERVER_WEB_DIR: webDir }, args: ['--only-otp-login'] });
  const browser = launch(binary, profile, { windowSize: '390,844', gl: true });
  let page;
  try {
    const base = `http://127.0.0.1:${server.ports.api}`;
    page = await Page.open(await browser.address);
    page.timeoutMs = 60000;  // a loaded machine answers slowly
    await page.emulatePhone({ width: 390, height: 844, scale: 3 });
    await firstScreen(page, base);
    await practiceMatch(page);
    const hub = await signIn(page);
    const music = await toggleMusic(page);
    await reloadKeeps(page, base, hub, music);
    await networkOff(page);
    await installed(page, base, webDir);
    await offlineStart(page, base, server);
    return 0;
  } catch (e) {
    console.log(`not ok - ${e.message}`);
    if (page) {
      await shot(page, 'web-failure.png').catch(() => {});
      console.log(`page log (last lines):\n${page.console.slice(-30).join('\n')}`);
    }
    return 1;
  } finally {
    if (page) page.close();
    // The profile goes once chromium has let go of it.
    const ended = new Promise((resolve) => { if (browser.child.exitCode !== null) resolve(); else browser.child.once('exit', resolve); });
    browser.child.kill('SIGKILL');
    await ended;
    await server.stop();
    // Chromium's helper processes can still write into it for a moment after the browser is gone.
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.log(`note: the browser profile ${profile} was left behind (${e.code})`);
    }
    fs.rmSync(webDir, { recursive: true, force: true });
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error(e);
  process.exit(1);
});
