// Socket.IO echo peer for the round-trip benches: sends "echo" back with the arguments it came
// with, and writes nothing per message, so its own logging costs neither client any time.
// Prints {"port":N} once listening. With --deflate 1 it compresses every message for a client
// that offers it.
//   node echo_peer.js [--port 0] [--deflate 1]
const path = require('path');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const modules = [path.resolve(__dirname, '../../devserver/node_modules')];
const { Server } = require(require.resolve('socket.io', { paths: modules }));

const server = require('http').createServer();
const io = new Server(server, { serveClient: false, perMessageDeflate: args.deflate ? { threshold: 0 } : false });
io.on('connection', (socket) => {
  socket.on('echo', (...rest) => socket.emit('echo', ...rest));
});

server.listen(Number(args.port || 0), '127.0.0.1', () => {
  process.stdout.write(JSON.stringify({ port: server.address().port }) + '\n');
});
process.on('SIGTERM', () => process.exit(0));
process.on('SIGINT', () => process.exit(0));
