// Our Socket.IO client (bench_socket) and the official JavaScript client side by side, against one
// echo peer started once: round trips per second (one at a time, and 32 in flight) and resident
// memory per connection with 50 connections open, (RSS with 50 - RSS before) / 50.
//   node socketio_roundtrip.js --bench build/bench-rel/bench/bench_socket [--seconds 3]
const path = require('path');
const { spawn, execFileSync } = require('child_process');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const bench = args.bench;
const seconds = Number(args.seconds || 3);
if (!bench) {
  process.stderr.write('usage: node socketio_roundtrip.js --bench <path to bench_socket> [--seconds 3]\n');
  process.exit(2);
}

function startPeer() {
  return new Promise((resolve, reject) => {
    const peer = spawn(process.execPath, [path.join(__dirname, 'echo_peer.js')], { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    peer.stdout.on('data', (chunk) => {
      text += chunk;
      const line = text.split('\n')[0];
      if (text.includes('\n')) resolve({ peer, port: JSON.parse(line).port });
    });
    peer.once('exit', (code) => reject(new Error(`echo peer ended (${code})`)));
  });
}

// One bench_socket run in a fresh process; its benchmark records by name.
function runOurs(url, filter) {
  const out = execFileSync(
    bench,
    [`--benchmark_filter=${filter}`, '--benchmark_format=json', `--benchmark_min_time=${seconds}`],
    { env: { ...process.env, ZENTARI_BENCH_SOCKET_URL: url }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const records = {};
  for (const b of JSON.parse(out).benchmarks) {
    if (b.error_occurred) throw new Error(`${b.name}: ${b.error_message}`);
    records[b.name] = b;
  }
  return records;
}

function runTheirs(url, extra) {
  const out = execFileSync(
    process.execPath,
    ['--expose-gc', path.join(__dirname, 'socketio_client_bench.js'), '--url', url, ...extra],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] },
  );
  return JSON.parse(out.trim().split('\n').pop());
}

function find(records, prefix) {
  const name = Object.keys(records).find((n) => n.startsWith(prefix));
  if (!name) throw new Error(`no result for ${prefix}`);
  return records[name];
}

(async () => {
  const { peer, port } = await startPeer();
  const url = `http://127.0.0.1:${port}`;
  try {
    const ours = runOurs(url, 'BM_SocketRoundTrip');
    const oursMemory = runOurs(url, 'BM_SocketMemoryPerConnection');
    const rows = [];
    for (const window of [1, 32]) {
      const theirs = runTheirs(url, ['--mode', 'roundtrip', '--window', String(window), '--seconds', String(seconds)]);
      rows.push([
        `round trips/s, ${window} in flight`,
        find(ours, `BM_SocketRoundTrip/${window}/`)['round_trips/s'],
        theirs.roundTripsPerSecond,
      ]);
    }
    const theirsMemory = runTheirs(url, ['--mode', 'memory', '--connections', '50']);
    rows.push([
      'RSS bytes per connection (N=50)',
      find(oursMemory, 'BM_SocketMemoryPerConnection')['rss_B_per_connection'],
      theirsMemory.rssBytesPerConnection,
    ]);

    const fmt = (v) => Math.round(v).toLocaleString('en-US');
    const head = ['measure', 'zentari (C++)', 'socket.io-client (JS)'];
    const table = [head, ...rows.map(([m, a, b]) => [m, fmt(a), fmt(b)])];
    const widths = head.map((_, c) => Math.max(...table.map((r) => r[c].length)));
    const line = (r) => '| ' + r.map((cell, c) => (c === 0 ? cell.padEnd(widths[c]) : cell.padStart(widths[c]))).join(' | ') + ' |';
    console.log(line(table[0]));
    console.log('|' + widths.map((w, c) => (c === 0 ? '-'.repeat(w + 2) : '-'.repeat(w + 1) + ':')).join('|') + '|');
    for (const r of table.slice(1)) console.log(line(r));
  } finally {
    peer.kill('SIGTERM');
  }
})().catch((error) => {
  process.stderr.write(`${error.message}\n`);
  process.exit(1);
});
