'use strict';
// devserver's payment page in a real browser: Debian's chromium, headless, driven over the
// DevTools protocol. Pay credits the deposit once (a double tap sends one request) and ends at the
// success address; Cancel ends at the failure address and leaves the balance as it was.
// Exit 0 when all holds, 77 when chromium is not installed (the test is skipped), 1 otherwise.
// ZENTARI_SHOTS=DIR keeps screenshots of the pages there.

const fs = require('fs');
const os = require('os');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const DEVSERVER = path.join(ROOT, 'devserver');
const { findChromium, launch, sleep, Page: DevToolsPage } = require(path.join(ROOT, 'tests', 'web', 'devtools'));
const { startServer, makeAccount } = require(path.join(DEVSERVER, 'test', 'helpers'));

const SKIP = 77;
const SUCCESS = 'Welcome/payMentSucces/1';
const FAILURE = 'Welcome/payMentSucces/0';

function check(condition, what) {
  if (!condition) throw new Error(`check failed: ${what}`);
  console.log(`ok - ${what}`);
}

// The DevTools page, with screenshots kept in ZENTARI_SHOTS.
class Page extends DevToolsPage {
  async screenshot(name) {
    const dir = process.env.ZENTARI_SHOTS;
    if (!dir) return;
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, name), await this.screenshotData());
  }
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
