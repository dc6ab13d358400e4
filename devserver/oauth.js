'use strict';
// A stand-in for the social network's sign-in (OAuth 2 authorisation code with PKCE) and its
// graph: /oauth/authorize shows a sign-in page of our own where a name is typed; Continue ends at
// the redirect address with a code, Cancel with error=access_denied; /oauth/token trades the code
// (once, checked against the verifier) for an access token; /graph/me answers id and name for it.
// The same name always gets the same id, so a player can come back.

const crypto = require('crypto');
const express = require('express');

const CODE_LIFETIME_MS = 5 * 60 * 1000;
const escapeHtml = (s) => String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
const b64url = (buf) => buf.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const text = (v, max = 512) => (typeof v === 'string' ? v.slice(0, max) : '');

function page(title, body) {
  return `<!doctype html><html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>${escapeHtml(title)}</title><style>
body{margin:0;font-family:sans-serif;background:#3b5bdb;color:#222;display:flex;min-height:100vh;align-items:center;justify-content:center}
.card{background:#fff;border-radius:16px;padding:28px;width:min(360px,86vw);box-shadow:0 8px 30px #0004}
h1{font-size:22px;margin:0 0 6px}p{color:#555;font-size:14px}
input{width:100%;box-sizing:border-box;font-size:18px;padding:10px;border:1px solid #bbb;border-radius:8px;margin:10px 0 16px}
.row{display:flex;gap:10px}button{flex:1;font-size:17px;padding:11px;border:0;border-radius:8px;cursor:pointer}
.ok{background:#3b5bdb;color:#fff}.no{background:#e9ecef}.note{color:#c92a2a}
</style></head><body><div class="card">${body}</div></body></html>`;
}

function mountOAuth(app, { siteUrl }) {
  const codes = new Map();   // code -> { name, challenge, redirect, clientId, expires }
  const tokens = new Map();  // token -> { id, name }
  const idFor = (name) => String(BigInt(`0x${crypto.createHash('sha256').update(name).digest('hex').slice(0, 13)}`));
  // Only our own redirect address is accepted: a code must never go to another site.
  const allowedRedirect = () => `${siteUrl()}/oauth/done`;
  const form = express.urlencoded({ extended: false, limit: '8kb' });

  // The sign-in form; a Continue without a name comes back to it with a note.
  const signInPage = (fields, note = '') => {
    const hidden = ['client_id', 'redirect_uri', 'state', 'code_challenge']
      .map((k) => `<input type="hidden" name="${k}" value="${escapeHtml(text(fields[k]))}">`).join('');
    return page('Sign in', `<h1>Sign in to continue</h1>
<p>Zentari asks for your name and e-mail address. (Development sign-in of the local server.)</p>
${note ? `<p class="note">${escapeHtml(note)}</p>` : ''}<form method="post" action="/oauth/authorize">${hidden}
<input name="name" placeholder="Your name" maxlength="40" required autofocus>
<div class="row"><button class="no" name="decision" value="cancel" formnovalidate>Cancel</button>
<button class="ok" name="decision" value="allow">Continue</button></div></form>`);
  };

  app.get('/oauth/authorize', (req, res) => {
    const q = req.query;
    const redirect = text(q.redirect_uri);
    if (redirect !== allowedRedirect() || q.response_type !== 'code' || q.code_challenge_method !== 'S256'
        || !text(q.code_challenge) || !text(q.state)) {
      return res.status(400).type('html').send(page('Sign-in refused', '<h1>Sign-in refused</h1><p>The request is not valid.</p>'));
    }
    return res.type('html').send(signInPage(q));
  });

  app.post('/oauth/authorize', form, (req, res) => {
    const b = req.body || {};
    const redirect = text(b.redirect_uri);
    if (redirect !== allowedRedirect()) return res.status(400).type('text').send('Bad redirect address');
    const state = encodeURIComponent(text(b.state));
    const name = text(b.name, 40).trim();
    if (b.decision !== 'allow') return res.redirect(302, `${redirect}?error=access_denied&state=${state}`);
    // Continue with an empty name is no refusal: the player is asked again.
    if (!name) return res.status(400).type('html').send(signInPage(b, 'Please type your name.'));
    const code = b64url(crypto.randomBytes(24));
    codes.set(code, { name, challenge: text(b.code_challenge), redirect, clientId: text(b.client_id), expires: Date.now() + CODE_LIFETIME_MS });
    return res.redirect(302, `${redirect}?code=${code}&state=${state}`);
  });

  app.get('/oauth/done', (req, res) => res.type('html').send(page('Signed in', '<h1>One moment...</h1><p>Returning to the game.</p>')));

  app.post('/oauth/token', form, (req, res) => {
    const b = req.body || {};
    const entry = codes.get(text(b.code));
    codes.delete(text(b.code));  // a code works once
    const verifier = text(b.code_verifier, 128);
    if (!entry || entry.expires < Date.now() || b.grant_type !== 'authorization_code'
        || text(b.redirect_uri) !== entry.redirect || text(b.client_id) !== entry.clientId
        || b64url(crypto.createHash('sha256').update(verifier).digest()) !== entry.challenge) {
      return res.status(400).json({ error: 'invalid_grant' });
    }
    const token = b64url(crypto.randomBytes(32));
    tokens.set(token, { id: idFor(entry.name), name: entry.name });
    return res.json({ access_token: token, token_type: 'bearer', expires_in: 3600 });
  });

  app.get('/graph/me', (req, res) => {
    const auth = text(req.headers.authorization);
    const who = auth.startsWith('Bearer ') ? tokens.get(auth.slice(7)) : undefined;
    if (!who) return res.status(401).json({ error: { message: 'Invalid access token' } });
    return res.json({ id: who.id, name: who.name });
  });
}

module.exports = { mountOAuth };
