// Socket.IO peer for the client tests. Prints {"port":N} once listening, then one JSON line per
// thing it sees (events received, disconnects), so the test can check what reached the server.
//   node peer.js --port 0 [--ping-interval ms] [--ping-timeout ms] [--max-buffer bytes]
//                [--cert file --key file] [--deflate 1]
const path = require('path');
const fs = require('fs');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const modules = [path.resolve(__dirname, '../../../devserver/node_modules')];
if (process.env.NODE_PATH) modules.push(...process.env.NODE_PATH.split(path.delimiter));
const { Server } = require(require.resolve('socket.io', { paths: modules }));

const say = (record) => process.stdout.write(JSON.stringify(record) + '\n');

const server = args.cert
  ? require('https').createServer({ cert: fs.readFileSync(args.cert), key: fs.readFileSync(args.key) })
  : require('http').createServer();

const io = new Server(server, {
  pingInterval: Number(args['ping-interval'] || 25000),
  pingTimeout: Number(args['ping-timeout'] || 20000),
  maxHttpBufferSize: Number(args['max-buffer'] || 1e6),
  // With --deflate, every message is compressed for a client that offers it.
  perMessageDeflate: args.deflate ? { threshold: 0 } : false,
});

io.use((socket, next) => {
  if (socket.handshake.query.refuse) return next(new Error('not allowed'));
  next();
});

io.on('connection', (socket) => {
  say({ event: 'connection', query: socket.handshake.query });
  socket.emit('welcome', { text: 'h\u00e9llo \u20b9', sid: socket.id });
  socket.onAny((event, ...rest) => say({ event, args: rest }));
  socket.on('echo', (...rest) => socket.emit('echo', ...rest));
  socket.on('echoNoArg', () => socket.emit('noArg'));
  socket.on('kick', () => socket.disconnect(true));
  socket.on('sendHuge', (size) => socket.emit('huge', 'x'.repeat(Number(size))));
  // What crossed this connection's TCP socket so far, and the extensions the WebSocket agreed.
  socket.on('wireBytes', () => {
    const ws = socket.conn.transport.socket;
    socket.emit('wireBytes', { read: ws._socket.bytesRead, written: ws._socket.bytesWritten, extensions: ws.extensions });
  });
  socket.on('goSilent', () => {
    // Stop the heartbeat without closing: the client must notice by itself.
    const conn = socket.conn;
    conn.schedulePing = () => {};
    conn.resetPingTimeout = () => {};
    clearTimeout(conn.pingIntervalTimer);
    clearTimeout(conn.pingTimeoutTimer);
  });
  socket.on('disconnect', (reason) => say({ event: 'disconnect', reason }));
});

server.listen(Number(args.port || 0), '127.0.0.1', () => say({ port: server.address().port }));
process.on('SIGTERM', () => process.exit(0));
