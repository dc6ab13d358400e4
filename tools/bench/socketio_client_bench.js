// The same work as bench_socket, done by the official JavaScript Socket.IO client, so both
// clients can be compared against one peer. Prints one JSON line.
//   node --expose-gc socketio_client_bench.js --url http://127.0.0.1:P --mode roundtrip [--window 1] [--seconds 3]
//   node --expose-gc socketio_client_bench.js --url http://127.0.0.1:P --mode cpu [--window 1] [--answers 10000]
//   node --expose-gc socketio_client_bench.js --url http://127.0.0.1:P --mode memory [--connections 50]
const path = require('path');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const modules = [path.resolve(__dirname, '../../devserver/node_modules')];
const { io } = require(require.resolve('socket.io-client', { paths: modules }));

const url = args.url;
const payload = { seq: 0, text: 'ping', table: 'T1', dice: [1, 2, 3] };

// Same transport as our client: WebSocket only, no polling upgrade, no reconnection.
const open = () =>
  new Promise((resolve, reject) => {
    const socket = io(url, { transports: ['websocket'], forceNew: true, reconnection: false });
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', reject);
  });

const settle = async () => {
  for (let i = 0; i < 3; ++i) {
    if (global.gc) global.gc();
    await new Promise((r) => setTimeout(r, 50));
  }
};

async function roundTrips() {
  const window = Number(args.window || 1);
  const seconds = Number(args.seconds || 3);
  const socket = await open();
  let done = 0;
  let stop = false;
  const started = process.hrtime.bigint();
  await new Promise((resolve) => {
    socket.on('echo', () => {
      ++done;
      if (!stop) {
        payload.seq = done;
        socket.emit('echo', payload);
      } else if (--inFlight === 0) {
        resolve();
      }
    });
    let inFlight = window;
    for (let i = 0; i < window; ++i) socket.emit('echo', payload);
    setTimeout(() => {
      stop = true;
    }, seconds * 1000);
  });
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  socket.close();
  return { client: 'socket.io-client', mode: 'roundtrip', window, roundTripsPerSecond: done / elapsed };
}

// User + system time of the whole process (process.cpuUsage: every thread) for `answers` echoes
// with `window` in flight, per 10,000, over three rounds like bench_socket's.
async function cpu() {
  const window = Number(args.window || 1);
  const answers = Number(args.answers || 10000);
  const socket = await open();
  let received = 0;
  let waiting = null;
  let target = 0;
  socket.on('echo', () => {
    ++received;
    payload.seq = received;
    socket.emit('echo', payload);
    if (waiting && received >= target) {
      const done = waiting;
      waiting = null;
      done();
    }
  });
  const until = (n) => new Promise((resolve) => {
    target = received + n;
    waiting = resolve;
  });
  for (let i = 0; i < window; ++i) socket.emit('echo', payload);
  await until(window * 4);
  let spent = 0;
  const rounds = 3;
  for (let r = 0; r < rounds; ++r) {
    const before = process.cpuUsage();
    await until(answers);
    const used = process.cpuUsage(before);
    spent += (used.user + used.system) / 1000;
  }
  socket.close();
  return { client: 'socket.io-client', mode: 'cpu', window, cpuMsPer10k: (spent / rounds) * (10000 / answers) };
}

async function memory() {
  const n = Number(args.connections || 50);
  // One connection first, so the module's own first-use cost is not charged to the rest.
  const first = await open();
  first.close();
  await settle();
  const before = process.memoryUsage().rss;
  const sockets = [];
  for (let i = 0; i < n; ++i) sockets.push(await open());
  await settle();
  const after = process.memoryUsage().rss;
  for (const s of sockets) s.close();
  return { client: 'socket.io-client', mode: 'memory', connections: n, rssBytesPerConnection: (after - before) / n };
}

({ memory, cpu }[args.mode] || roundTrips)()
  .then((result) => {
    process.stdout.write(JSON.stringify(result) + '\n');
    process.exit(0);
  })
  .catch((error) => {
    process.stderr.write(String(error) + '\n');
    process.exit(1);
  });
