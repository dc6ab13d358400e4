'use strict';
// With --cert and --key every role is served over TLS; the client verifies it against the CA.

const { test } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const https = require('https');
const os = require('os');
const path = require('path');
const { io } = require('socket.io-client');
const { startServer } = require('./helpers');

function makeCertificate(dir) {
  const key = path.join(dir, 'key.pem');
  const cert = path.join(dir, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', cert], { stdio: 'ignore' });
  return { key, cert };
}

function postTls(port, pathName, body, ca) {
  return new Promise((resolve, reject) => {
    const req = https.request({ host: '127.0.0.1', port, path: pathName, method: 'POST', ca,
      headers: { 'Content-Type': 'application/json' } }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(JSON.stringify(body));
  });
}

test('serves the game API, payment and match server over TLS when given a certificate', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-tls-'));
  let files;
  try {
    files = makeCertificate(dir);
  } catch (_) {
    t.skip('openssl is not installed');
    return;
  }
  const ca = fs.readFileSync(files.cert);
  const server = await startServer({ args: ['--cert', files.cert, '--key', files.key] });
  try {
    const version = await postTls(server.ports.api, '/getGameVersion', {}, ca);
    assert.strictEqual(version.status, 200);
    assert.strictEqual(JSON.parse(version.text).status, 1);

    const kyc = await postTls(server.ports.payment, '/zentari/restPhp/index.php/Kyc/getKyc', { userId: 'nobody' }, ca);
    assert.strictEqual(kyc.status, 200);

    await assert.rejects(postTls(server.ports.api, '/getGameVersion', {}, undefined), 'an unknown authority is refused');

    const socket = io(`https://127.0.0.1:${server.ports.match}`, { path: '/socket.io/', transports: ['websocket'],
      reconnection: false, ca });
    await new Promise((resolve, reject) => {
      socket.once('connect', resolve);
      socket.once('connect_error', reject);
    });
    socket.close();
  } finally {
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
