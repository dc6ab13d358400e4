'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { io } = require('socket.io-client');
const { startServer } = require('./helpers');

test('push channel', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const socket = io(`http://127.0.0.1:${server.ports.api}`, { path: '/push/socket.io/', transports: ['websocket'] });
  t.after(() => socket.close());

  await t.test('ASubscriberGetsATokenAndItsTopicsMessages', async () => {
    const token = await new Promise((resolve) => socket.once('registered', (m) => resolve(m.token)));
    assert.match(token, /^[0-9a-f]{32}$/);
    socket.emit('subscribe', { topic: 'TestTopic' });
    await new Promise((r) => setTimeout(r, 100));
    const received = new Promise((resolve) => socket.once('push', resolve));
    const other = await server.api('/push/send', { topic: 'Other', title: 'x', body: 'y' });
    assert.equal(other.json.reached, 0);
    const sent = await server.api('/push/send', { topic: 'TestTopic', title: 'Tonight', body: 'Double prizes at 9' });
    assert.equal(sent.json.reached, 1);
    assert.deepEqual(await received, { title: 'Tonight', body: 'Double prizes at 9' });
  });
});
