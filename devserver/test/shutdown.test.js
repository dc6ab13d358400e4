'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('./helpers');

// A stop (SIGTERM, as `make run` and the tests send) closes every server and exits 0.
test('a stop closes the servers and exits cleanly', async () => {
  const server = await startServer();
  const socket = await server.socket();
  const code = await server.stop();
  socket.close();
  assert.equal(code, 0, server.log);
  assert.doesNotMatch(server.log, /is not a function|TypeError/);
});
