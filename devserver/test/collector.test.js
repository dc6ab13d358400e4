'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { startServer } = require('./helpers');

const event = (id, name = 'Main_Menu') => ({ id, name, time: 1, parameters: [['Parameter', name]] });

test('analytics collector', async (t) => {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-collector-'));
  let server = await startServer({ dataDir: data });
  t.after(() => server.stop());
  const list = async (query = '') => (await (await fetch(`http://127.0.0.1:${server.ports.api}/analytics${query}`)).json()).events;

  await t.test('ABatchSentTwiceIsCountedOnce', async () => {
    const first = await server.api('/analytics', { events: [event('a-1'), event('a-2', 'Settings')] });
    assert.equal(first.json.added, 2);
    const again = await server.api('/analytics', { events: [event('a-1'), event('a-2', 'Settings'), event('a-3')] });
    assert.equal(again.json.added, 1);
    assert.deepEqual((await list()).map((e) => e.id), ['a-1', 'a-2', 'a-3']);
    assert.deepEqual((await list('?name=Settings')).map((e) => e.id), ['a-2']);
  });

  await t.test('MalformedBatchesAndEventsAreRefused', async () => {
    assert.equal((await server.api('/analytics', { events: 'x' })).status, 400);
    const mixed = await server.api('/analytics', { events: [{ id: 5 }, { id: 'b-1' }, event('b-2')] });
    assert.equal(mixed.json.added, 1);
  });

  await t.test('EventsSurviveARestart', async () => {
    await server.stop();
    server = await startServer({ dataDir: data });
    assert.deepEqual((await list()).map((e) => e.id), ['a-1', 'a-2', 'a-3', 'b-2']);
    const again = await server.api('/analytics', { events: [event('a-1')] });
    assert.equal(again.json.added, 0);
  });
});
