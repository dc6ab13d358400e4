// A TCP relay that counts the bytes each way between clients and one server: put it in front of
// devserver's match port to measure what a client's match link costs on the wire (WebSocket
// framing, handshake and all). With --no-compression it removes the client's
// Sec-WebSocket-Extensions offer from the upgrade request, so the server declines compression and
// the same client sends and gets plain frames.
// Prints {"port":N} once listening; on SIGTERM prints {"up":B,"down":B,"connections":N} (up:
// client to server) and ends.
//   node wire_bytes_proxy.js --target-port P [--target-host 127.0.0.1] [--no-compression 1]
const net = require('net');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const targetPort = Number(args['target-port']);
const targetHost = args['target-host'] || '127.0.0.1';
const strip = Boolean(args['no-compression']);

let up = 0;
let down = 0;
let connections = 0;

// The request head with any Sec-WebSocket-Extensions line taken out.
function withoutOffer(head) {
  return head
    .split('\r\n')
    .filter((line) => !/^sec-websocket-extensions\s*:/i.test(line))
    .join('\r\n');
}

const server = net.createServer((client) => {
  ++connections;
  const upstream = net.connect(targetPort, targetHost);
  let head = strip ? Buffer.alloc(0) : null;  // the request head, until it has been passed on
  client.on('data', (chunk) => {
    up += chunk.length;
    if (head === null) {
      upstream.write(chunk);
      return;
    }
    head = Buffer.concat([head, chunk]);
    const end = head.indexOf('\r\n\r\n');
    if (end < 0 && head.length < 65536) return;
    const cut = end < 0 ? head.length : end + 4;
    upstream.write(Buffer.from(withoutOffer(head.subarray(0, cut).toString('latin1')), 'latin1'));
    if (cut < head.length) upstream.write(head.subarray(cut));
    head = null;
  });
  upstream.on('data', (chunk) => {
    down += chunk.length;
    client.write(chunk);
  });
  const end = () => {
    client.destroy();
    upstream.destroy();
  };
  client.on('close', end);
  upstream.on('close', end);
  client.on('error', end);
  upstream.on('error', end);
});

server.listen(0, '127.0.0.1', () => process.stdout.write(JSON.stringify({ port: server.address().port }) + '\n'));
process.on('SIGTERM', () => {
  process.stdout.write(JSON.stringify({ up, down, connections }) + '\n', () => process.exit(0));
});
