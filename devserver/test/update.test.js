'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { startServer } = require('./helpers');

test('update package', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-update-'));
  const file = path.join(dir, 'zentari_2.0.0_amd64.deb');
  const bytes = Buffer.from('not really a package, but bytes to check');
  fs.writeFileSync(file, bytes);
  const server = await startServer({ args: ['--app-version', '2.0.0', '--update-package', file] });
  t.after(() => server.stop());

  await t.test('VersionAnswerCarriesThePackageChecksum', async () => {
    const answer = await server.api('/getGameVersion', {});
    assert.equal(answer.json.status, 1);
    assert.equal(answer.json.result[0].version, '2.0.0');
    assert.equal(answer.json.result[0].sha256, crypto.createHash('sha256').update(bytes).digest('hex'));
    assert.equal(answer.json.result[0].size, bytes.length);
  });

  await t.test('ThePackageIsServedWhereTheMaintenanceAnswerPoints', async () => {
    const maintenance = await server.api('/getMaintainance', {});
    const link = maintenance.json.result[0].apk;
    const res = await fetch(link);
    assert.equal(res.status, 200);
    assert.deepEqual(Buffer.from(await res.arrayBuffer()), bytes);
  });
});

test('no update package', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const answer = await server.api('/getGameVersion', {});
  assert.equal(answer.json.result[0].sha256, undefined, 'no checksum without a package');
  const maintenance = await server.api('/getMaintainance', {});
  const res = await fetch(maintenance.json.result[0].apk);
  assert.equal(res.status, 404);
});
