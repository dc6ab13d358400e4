// Our Socket.IO client (bench_socket) and the official JavaScript client side by side, against one
// echo peer started once, in paired rounds: each round measures both clients one after the other
// (which goes first alternates), so the machine's drift between rounds falls on both alike; the
// table shows each client's median and the median of the rounds' ratios.
// Measures: round trips per second (one at a time, and 32 in flight), user + system CPU time of
// the whole client process per 10,000 echoed messages (1 and 32 in flight), and resident memory
// per connection with 50 connections open, (RSS with 50 - RSS before) / 50.
//   node socketio_roundtrip.js --bench build/bench/bench/bench_socket [--seconds 3] [--rounds 1]
const path = require('path');
const { spawn, execFileSync } = require('child_process');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const bench = args.bench;
const seconds = Number(args.seconds || 3);
const rounds = Math.max(1, Number(args.rounds || 1));
if (!bench) {
  process.stderr.write('usage: node socketio_roundtrip.js --bench <path to bench_socket> [--seconds 3] [--rounds 1]\n');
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

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const m = Math.floor(v.length / 2);
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
};

// Every measure: [label, ours(url) -> number, theirs(url) -> number].
function measures(url) {
  let records = null;  // one bench_socket process per round for the speed and CPU measures
  const ours = (prefix, counter) => () => {
    if (!records) records = runOurs(url, 'BM_SocketRoundTrip|BM_SocketCpuPer10k');
    return find(records, prefix)[counter];
  };
  const list = [];
  for (const window of [1, 32]) {
    list.push([`round trips/s, ${window} in flight`, ours(`BM_SocketRoundTrip/${window}/`, 'round_trips/s'),
      () => runTheirs(url, ['--mode', 'roundtrip', '--window', String(window), '--seconds', String(seconds)]).roundTripsPerSecond]);
  }
  for (const window of [1, 32]) {
    list.push([`CPU ms per 10,000 echoes, ${window} in flight`, ours(`BM_SocketCpuPer10k/${window}/`, 'cpu_ms_per_10k'),
      () => runTheirs(url, ['--mode', 'cpu', '--window', String(window)]).cpuMsPer10k]);
  }
  list.push(['RSS bytes per connection (N=50)',
    () => find(runOurs(url, 'BM_SocketMemoryPerConnection'), 'BM_SocketMemoryPerConnection')['rss_B_per_connection'],
    () => runTheirs(url, ['--mode', 'memory', '--connections', '50']).rssBytesPerConnection]);
  return { list, reset: () => { records = null; } };
}

(async () => {
  const { peer, port } = await startPeer();
  const url = `http://127.0.0.1:${port}`;
  try {
    const { list, reset } = measures(url);
    const seen = list.map(() => ({ ours: [], theirs: [], ratio: [] }));
    for (let round = 0; round < rounds; ++round) {
      reset();
      const oursFirst = round % 2 === 0;
      list.forEach(([, ours, theirs], i) => {
        let a;
        let b;
        if (oursFirst) {
          a = ours();
          b = theirs();
        } else {
          b = theirs();
          a = ours();
        }
        seen[i].ours.push(a);
        seen[i].theirs.push(b);
        seen[i].ratio.push(b ? a / b : 0);
      });
    }
    const fmt = (v) => Math.round(v).toLocaleString('en-US');
    const head = ['measure', 'zentari (C++)', 'socket.io-client (JS)', 'ratio', 'rounds'];
    const table = [head, ...list.map(([m], i) => [m, fmt(median(seen[i].ours)), fmt(median(seen[i].theirs)),
      `${median(seen[i].ratio).toFixed(2)}x`, `${rounds} (${seen[i].ratio.map((r) => r.toFixed(2)).join(' ')})`])];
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
