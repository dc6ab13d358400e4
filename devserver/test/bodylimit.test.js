'use strict';
// The body budget: too large is refused unread, large bodies are read two at a time and the rest
// wait in a bounded queue, small bodies are never held up.
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('http');
const express = require('express');
const { bodyBudget } = require('../bodylimit');

const KB = 1024;

async function withApp(budget, fn) {
  const gates = [];
  let reached = 0;
  const app = express();
  app.post('/up', budget, express.json({ limit: '1mb' }), (req, res) => {
    reached += 1;
    // Large bodies are held until the test opens their gate; small ones answer at once.
    if (req.body.size < 64 * KB) return res.json({ status: 1, size: req.body.size });
    gates.push(() => res.json({ status: 1, size: req.body.size }));
    return undefined;
  });
  const server = http.createServer(app);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const port = server.address().port;
  const post = (size, headers = {}) => new Promise((resolve) => {
    const body = JSON.stringify({ size, pad: 'x'.repeat(size) });
    const req = http.request({
      host: '127.0.0.1', port, path: '/up', method: 'POST', agent: false,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(body), ...headers },
    }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ code: res.statusCode, text }));
    });
    req.on('error', (e) => resolve({ code: 0, text: e.message }));
    req.end(body);
  });
  const until = async (cond) => {
    for (let i = 0; i < 500 && !cond(); i++) await new Promise((r) => setTimeout(r, 5));
    assert.ok(cond(), 'condition never held');
  };
  try {
    await fn({ post, gates, until, reached: () => reached });
  } finally {
    server.closeAllConnections();
    server.close();
  }
}

test('BodiesAboveTheLimitAreRefusedUnread', async () => {
  await withApp(bodyBudget({ maxBytes: 200 * KB, largeBytes: 64 * KB }), async ({ post, reached }) => {
    const answer = await post(300 * KB);
    assert.equal(answer.code, 413);
    assert.equal(JSON.parse(answer.text).msg, 'Request too large');
    assert.equal(reached(), 0);
  });
});

test('LargeBodiesAreReadTwoAtATimeTheRestWaitOrAreTurnedAway', async () => {
  const budget = bodyBudget({ maxBytes: 1024 * KB, largeBytes: 64 * KB, concurrent: 2, queue: 1 });
  await withApp(budget, async ({ post, gates, until, reached }) => {
    const large = [post(100 * KB), post(100 * KB)];
    await until(() => gates.length === 2);
    large.push(post(100 * KB));
    await until(() => budget.stats().waiting === 1);
    const turnedAway = await post(100 * KB);
    assert.equal(turnedAway.code, 503);
    // A small body goes past the queue.
    assert.equal((await post(1 * KB)).code, 200);
    assert.equal(reached(), 3);
    gates.shift()();
    await until(() => gates.length === 2);
    while (gates.length) gates.shift()();
    await until(() => gates.length > 0 || budget.stats().active === 0);
    while (gates.length) gates.shift()();
    const answers = await Promise.all(large);
    assert.deepEqual(answers.map((a) => a.code), [200, 200, 200]);
    assert.deepEqual(budget.stats(), { active: 0, waiting: 0 });
  });
});
