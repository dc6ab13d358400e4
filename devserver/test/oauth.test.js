'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { startServer } = require('./helpers');

const b64url = (buf) => buf.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

test('sign-in stand-in', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const base = `http://127.0.0.1:${server.ports.api}`;
  const redirect = `${base}/oauth/done`;
  const verifier = b64url(crypto.randomBytes(32));
  const challenge = b64url(crypto.createHash('sha256').update(verifier).digest());
  const form = (fields) => new URLSearchParams(fields).toString();
  const authorize = (decision, name = 'Zoë Ünal') => fetch(`${base}/oauth/authorize`, {
    method: 'POST', redirect: 'manual', headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: form({ client_id: 'zentari-desktop', redirect_uri: redirect, state: 's1', code_challenge: challenge, name, decision }),
  });
  const exchange = (code, v = verifier) => fetch(`${base}/oauth/token`, {
    method: 'POST', headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: form({ grant_type: 'authorization_code', code, redirect_uri: redirect, client_id: 'zentari-desktop', code_verifier: v }),
  });

  await t.test('ThePageOpensOnlyForOurRedirectAddress', async () => {
    const q = `response_type=code&client_id=zentari-desktop&state=s1&code_challenge=${challenge}&code_challenge_method=S256`;
    const good = await fetch(`${base}/oauth/authorize?${q}&redirect_uri=${encodeURIComponent(redirect)}`);
    assert.equal(good.status, 200);
    assert.match(await good.text(), /<form method="post"/);
    const evil = await fetch(`${base}/oauth/authorize?${q}&redirect_uri=${encodeURIComponent('http://evil.example/cb')}`);
    assert.equal(evil.status, 400);
  });

  await t.test('CodeForTokenForIdentityWithTheVerifierAndOnce', async () => {
    const allowed = await authorize('allow');
    assert.equal(allowed.status, 302);
    const location = new URL(allowed.headers.get('location'));
    assert.equal(`${location.origin}${location.pathname}`, redirect);
    assert.equal(location.searchParams.get('state'), 's1');
    const code = location.searchParams.get('code');
    assert.equal((await exchange(code, 'wrong-verifier')).status, 400, 'a wrong verifier is refused');
    const again = await authorize('allow');
    const code2 = new URL(again.headers.get('location')).searchParams.get('code');
    const token = await (await exchange(code2)).json();
    assert.ok(token.access_token);
    assert.equal((await exchange(code2)).status, 400, 'a code works once');
    const me = await (await fetch(`${base}/graph/me?fields=id,name`, { headers: { authorization: `Bearer ${token.access_token}` } })).json();
    assert.equal(me.name, 'Zoë Ünal');
    assert.match(me.id, /^[0-9]+$/);
    assert.equal((await fetch(`${base}/graph/me`)).status, 401);
  });

  await t.test('ContinueWithoutANameAsksAgainInsteadOfRefusing', async () => {
    for (const name of ['', '   ']) {
      const answer = await authorize('allow', name);
      assert.equal(answer.status, 400, `name ${JSON.stringify(name)}`);
      assert.equal(answer.headers.get('location'), null, 'no redirect: the game would read it as a cancel');
      const body = await answer.text();
      assert.match(body, /Please type your name\./);
      assert.match(body, /name="state" value="s1"/, 'the form keeps the request');
      assert.match(body, /name="name"[^>]*required/);
      assert.match(body, /value="cancel" formnovalidate/, 'Cancel still works with the field empty');
    }
  });

  await t.test('EveryIdHasAPictureOfItsOwn', async () => {
    const picture = async (id) => {
      const answer = await fetch(`${base}/graph/${id}/picture?type=large`);
      assert.equal(answer.status, 200);
      assert.equal(answer.headers.get('content-type'), 'image/png');
      const png = Buffer.from(await answer.arrayBuffer());
      assert.equal(png.subarray(1, 4).toString(), 'PNG');
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [64, 64]);
      return png;
    };
    const [a, again, b] = [await picture('1001'), await picture('1001'), await picture('2002')];
    assert.ok(a.equals(again), 'the same id keeps its picture');
    assert.ok(!a.equals(b), 'another id looks different');
  });

  await t.test('CancelEndsWithAccessDenied', async () => {
    const cancelled = await authorize('cancel');
    const location = new URL(cancelled.headers.get('location'));
    assert.equal(location.searchParams.get('error'), 'access_denied');
    assert.equal(location.searchParams.get('state'), 's1');
  });
});
