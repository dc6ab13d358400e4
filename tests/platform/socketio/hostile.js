// A hostile match server for the client tests: a bare Engine.IO 4 / Socket.IO 5 peer over
// WebSocket that announces a 1 GiB message limit and then misbehaves as the connection's query
// parameter "case" says (huge messages, floods, deep nesting, garbage packets). After each case it
// sends one ordinary event "after" {"ok":true}, so a test can tell whether the link survived.
// Prints {"port":N} once listening, then one JSON line per thing it sees.
//   node hostile.js --port 0
const path = require('path');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const modules = [path.resolve(__dirname, '../../../devserver/node_modules')];
if (process.env.NODE_PATH) modules.push(...process.env.NODE_PATH.split(path.delimiter));
const { WebSocketServer } = require(require.resolve('ws', { paths: modules }));

const say = (record) => process.stdout.write(JSON.stringify(record) + '\n');

// The client's cap on one message (SocketIoOptions::maxPayload).
const CAP = 64 * 1024;
const HANDSHAKE = { sid: 'hostile', upgrades: [], pingInterval: 25000, pingTimeout: 20000, maxPayload: 1 << 30 };

// "42[<name>,<text>]" padded so the whole frame is exactly `size` bytes.
const textFrame = (name, size) => {
  const head = `42["${name}","`;
  const tail = '"]';
  return head + 'x'.repeat(size - head.length - tail.length) + tail;
};
// "42[<name>,[1,1,...]]" of exactly `size` bytes (a number array costs most when read).
const numberFrame = (name, size) => {
  const head = `42["${name}",[`;
  const length = size - head.length - 2;
  const body = length % 2 ? '1,'.repeat((length - 1) / 2) + '1' : '1,'.repeat(length / 2 - 1) + '11';
  return head + body + ']]';
};
const event = (name, value) => '42' + JSON.stringify([name, value]);

const CASES = {
  'text-above-cap': (send) => send(textFrame('huge', CAP + 1)),
  'text-at-cap': (send) => send(textFrame('huge', CAP)),
  'numbers-at-cap': (send) => send(numberFrame('huge', CAP)),
  'deep-nesting': (send) => send(`42["deep",${'['.repeat(5000)}${']'.repeat(5000)}]`),
  'garbage-engine-packet': (send) => send('9\u0001garbage'),
  'garbage-socket-packet': (send) => send('4\u0001\u00ff not a packet'),
  'truncated-event': (send) => send('42["playerObject",{"userId":'),
  'binary-frame': (send) => send(Buffer.from([0x04, 0x00, 0xff]), true),
  'event-name-not-text': (send) => send('42[5,{"a":1}]'),
  'flood-countdown': (send) => { for (let i = 0; i < 2000; ++i) send(event('rollDiceTimer', 20 - (i % 20))); },
  'flood-chat': (send) => {
    for (let i = 0; i < 2000; ++i) send(event('sendMessage', { from: 'x', to: 'x', title: 'm', desc: `line ${i}` }));
  },
  'flood-ignored': (send) => { for (let i = 0; i < 2000; ++i) send(event('singlePlayerObj', { i })); },
  ordinary: () => {},
};

const server = new WebSocketServer({ host: '127.0.0.1', port: Number(args.port || 0), maxPayload: 16 * 1024 * 1024 });

server.on('connection', (ws, request) => {
  const query = new URL(request.url, 'http://x').searchParams;
  const name = query.get('case') || 'ordinary';
  say({ event: 'connection', case: name });
  const send = (frame, binary) => ws.send(frame, { binary: !!binary });
  if (name === 'bad-handshake') {
    send('0{"sid":"x","pingInterval":"soon"}');
    return;
  }
  send('0' + JSON.stringify(HANDSHAKE));
  ws.on('message', (data) => {
    const text = data.toString();
    if (text === '40') {
      send('40{"sid":"hostile-socket"}');
      const run = CASES[name];
      if (!run) {
        say({ event: 'unknown case', case: name });
        return;
      }
      run(send);
      send(event('after', { ok: true }));
      say({ event: 'sent', case: name });
    } else if (text.startsWith('42')) {
      say({ event: 'emit', frame: text.slice(0, 200) });
    } else if (text === '41') {
      say({ event: 'client disconnect' });
    }
  });
  ws.on('close', (code) => say({ event: 'closed', case: name, code }));
});

server.on('listening', () => say({ port: server.address().port }));
process.on('SIGTERM', () => process.exit(0));
