'use strict';
// The one-page dice checker opened from disk (file://) in Debian's headless chromium, with the
// browser's own WebCrypto: the documented match as a record is verified, the same record with one
// die changed fails naming that turn. The page is the shipped file; a copy beside it only adds a
// few lines that paste the record and press Check once it has loaded.
// Exit 0 when all holds, 77 when chromium is not installed (the test is skipped), 1 otherwise.

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const SKIP = 77;

function findChromium() {
  for (const name of [process.env.CHROMIUM, 'chromium', 'chromium-browser']) {
    if (!name) continue;
    try {
      return execFileSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' }).trim() || null;
    } catch (_) { /* next */ }
  }
  return null;
}

function matchRecord() {
  const doc = fs.readFileSync(path.join(ROOT, 'docs', 'DICE.md'), 'utf8');
  const v = JSON.parse(doc.slice(doc.indexOf('## Test vectors')).match(/```json\n([\s\S]*?)```/)[1]);
  return {
    format: 'zentari-dice-record', version: 1, tableId: 'T1', players: ['u1', 'u2'],
    commitment: v.commitment, commitmentTurn: 1, reveal: v.match.reveal,
    dice: v.match.faces.map((face, i) => ({ turn: i + 1, face, userId: i % 2 ? 'u2' : 'u1' })),
    result: 'verified', failure: '',
  };
}

// The page's text after checking `record`, as headless chromium leaves it.
function checked(binary, work, record, name) {
  const page = fs.readFileSync(path.join(ROOT, 'docs', 'dice-check.html'), 'utf8');
  const paste = `<script>window.addEventListener('load', () => {
    document.getElementById('record').value = ${JSON.stringify(JSON.stringify(record))};
    document.getElementById('check').click();
  });</script>`;
  const file = path.join(work, `${name}.html`);
  fs.writeFileSync(file, page.replace('</body>', `${paste}\n</body>`));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-extensions', `--user-data-dir=${path.join(work, 'profile')}`,
    '--virtual-time-budget=10000', '--dump-dom', `file://${file}`];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  return execFileSync(binary, args, { encoding: 'utf8', timeout: 90000, stdio: ['ignore', 'pipe', 'ignore'] });
}

function check(condition, what) {
  if (!condition) throw new Error(`check failed: ${what}`);
  console.log(`ok - ${what}`);
}

const binary = findChromium();
if (!binary) {
  console.log('chromium is not installed: skipped');
  process.exit(SKIP);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dice-check-'));
try {
  const honest = checked(binary, work, matchRecord(), 'honest');
  check(/Verified: all 6 dice are the ones the seeds give\./.test(honest), 'the documented match is verified');
  check(/1 came up 1 times, 2 came up 1 times, 3 came up 1 times, 4 came up 0 times, 5 came up 2 times, 6 came up 1 times/.test(honest),
        'with its tally');
  const changed = matchRecord();
  changed.dice[3].face = 6;
  const caught = checked(binary, work, changed, 'changed');
  check(/Check failed: turn 4 showed 6, the seeds give 5/.test(caught), 'one die changed is named');
  check(/<tr class="bad"><td>4<\/td>/.test(caught), 'and its row is marked');
} catch (e) {
  console.error(e.message);
  process.exitCode = 1;
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
