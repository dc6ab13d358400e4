'use strict';
// Figures of the browser build (make web), in headless chromium with a phone's screen:
//   - download size: every file of the page compressed as devserver serves it (gzip);
//   - first frame: from the start of navigation to the first presented frame, against a bare SDL2
//     program on the same toolchain that clears one frame; medians of paired rounds, same run;
//   - page memory through a practice match: the WebAssembly heap and the JS heap, the largest seen;
//   - CPU of the page while the hub is idle, over 20 s (the renderer's task time).
// Usage: node tools/bench/web_figures.js [rounds]   (make web first)

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { findChromium, launch, Page, sleep, ROOT } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'devtools'));
const { startServer } = require(path.join(ROOT, 'devserver', 'test', 'helpers'));

const WEB = path.join(ROOT, 'build', 'web');
const BARE = path.join(ROOT, 'build', 'web-bench');
const PAGE_FILES = ['index.html', 'zentari-page.js', 'zentari.js', 'zentari.wasm', 'zentari.data'];
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const mb = (bytes) => `${(bytes / 1048576).toFixed(2)} MB`;

function buildBare() {
  fs.mkdirSync(BARE, { recursive: true });
  const prefix = path.join(ROOT, 'build', 'web-deps', 'prefix');
  execFileSync('emcc', ['-O2', `-I${prefix}/include`, path.join(__dirname, 'web', 'bare_sdl.c'),
    `${prefix}/lib/libSDL2.a`, '-sMIN_WEBGL_VERSION=1', '-sMAX_WEBGL_VERSION=2', '-o', path.join(BARE, 'bare.js')],
  { stdio: 'inherit', env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } });
  fs.copyFileSync(path.join(__dirname, 'web', 'bare.html'), path.join(BARE, 'index.html'));
}

async function firstFrame(page, url) {
  await page.send('Page.navigate', { url: 'about:blank' });
  await sleep(300);
  await page.send('Page.navigate', { url });
  return page.waitFor('window.Module && Module.firstFrameAt', 60000, `first frame of ${url}`);
}

async function main() {
  const rounds = Number(process.argv[2] || 9);
  const binary = findChromium();
  if (!binary) throw new Error('chromium is not installed');
  if (!fs.existsSync(path.join(WEB, 'zentari.wasm'))) throw new Error('no web build: make web');
  buildBare();
  const game = await startServer({ env: { DEVSERVER_WEB_DIR: WEB } });
  const bare = await startServer({ env: { DEVSERVER_WEB_DIR: BARE } });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zentari-figures-'));
  const browser = launch(binary, profile, { windowSize: '390,844', gl: true });
  try {
    const gameUrl = `http://127.0.0.1:${game.ports.api}/play/`;
    const bareUrl = `http://127.0.0.1:${bare.ports.api}/play/`;

    let served = 0;
    for (const name of PAGE_FILES) {
      const answer = await fetch(gameUrl + name, { headers: { 'Accept-Encoding': 'gzip' } });
      const body = Buffer.from(await answer.arrayBuffer());
      // fetch undoes the compression; what travelled is the gzip of the file as devserver makes it.
      served += answer.headers.get('content-encoding') === 'gzip' ? zlib.gzipSync(body, { level: 9 }).length : body.length;
    }
    const raw = PAGE_FILES.reduce((sum, name) => sum + fs.statSync(path.join(WEB, name)).size, 0);
    console.log(`download size: ${mb(served)} compressed as served (${mb(raw)} uncompressed)`);

    const page = await Page.open(await browser.address);
    page.timeoutMs = 60000;
    await page.emulatePhone();
    const ratios = [], games = [], bares = [];
    for (let i = 0; i < rounds; i++) {
      const b = await firstFrame(page, bareUrl);
      const g = await firstFrame(page, gameUrl);
      bares.push(b);
      games.push(g);
      ratios.push(g / b);
    }
    console.log(`first frame: game ${median(games).toFixed(0)} ms, bare SDL2 ${median(bares).toFixed(0)} ms; ` +
                `ratio ${median(ratios).toFixed(2)}x (median of ${rounds} paired rounds)`);

    // Idle hub.
    await page.waitFor('window.zentariReady && zentari.locate("Practice")', 60000, 'hub');
    await sleep(5000);
    await page.send('Performance.enable');
    const metric = async (name) => (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const t0 = await metric('TaskDuration');
    await sleep(20000);
    const t1 = await metric('TaskDuration');
    console.log(`idle hub CPU: ${((t1 - t0) / 20 * 100).toFixed(2)} % of a core (renderer task time over 20 s)`);

    // A practice match: the largest heaps seen.
    let wasm = 0, js = 0;
    const sample = async () => {
      wasm = Math.max(wasm, await page.eval('Module.HEAP8.length'));
      js = Math.max(js, await metric('JSHeapUsedSize'));
    };
    for (const name of ['Practice', '2 Players', 'Play']) {
      const at = await page.waitFor(`zentari.locate(${JSON.stringify(name)})`, 30000, name);
      await page.tap(at.x, at.y);
      await sleep(2000);
    }
    const end = Date.now() + 90000;
    while (Date.now() < end && !(await page.eval('!!zentari.locate("WinnerScreen")'))) {
      const at = await page.eval('zentari.matchTap()');
      if (at) await page.tap(at.x, at.y);
      await sample();
      await sleep(200);
    }
    await sample();
    console.log(`page memory in a practice match: wasm heap ${mb(wasm)}, JS heap ${mb(js)}, together ${mb(wasm + js)}`);
    page.close();
  } finally {
    browser.child.kill('SIGKILL');
    await game.stop();
    await bare.stop();
  }
}

main().then(() => process.exit(0), (e) => { console.error(e.message); process.exit(1); });
