'use strict';
// The game's browser build under /play on the game API's address: the page, the program and its
// packed assets from the web build folder (make web), compressed when the browser accepts it,
// and /play/servers.json naming this devserver's three roles for the page. The payment role
// answers the page's cross-origin requests (withCors).

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};
const PREFIX = '/play';

// handler(req, res) for the API server: /play/... here, everything else to next.
function servePlay(next, { webDir, servers }) {
  const packed = new Map(); // file -> { mtimeMs, gzip }
  const send = (req, res, status, type, body, extra = {}) => {
    res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-cache', ...extra });
    res.end(req.method === 'HEAD' ? undefined : body);
  };
  return (req, res) => {
    const url = new URL(req.url, 'http://play.local');
    if (url.pathname !== PREFIX && !url.pathname.startsWith(`${PREFIX}/`)) return next(req, res);
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(req, res, 405, 'text/plain', 'GET only\n');
    if (url.pathname === PREFIX) {
      res.writeHead(302, { Location: `${PREFIX}/` });
      return res.end();
    }
    let name = decodeURIComponent(url.pathname.slice(PREFIX.length + 1)) || 'index.html';
    if (name === 'servers.json') return send(req, res, 200, TYPES['.json'], JSON.stringify(servers()));
    // Only plain names of files in the build folder: no folders, no way out of it.
    if (!/^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(name)) return send(req, res, 404, 'text/plain', 'not found\n');
    const file = path.join(webDir, name);
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      const hint = name === 'index.html' ? 'the web build is missing: run make web\n' : 'not found\n';
      return send(req, res, 404, 'text/plain; charset=utf-8', hint);
    }
    const type = TYPES[path.extname(name)] || 'application/octet-stream';
    const body = fs.readFileSync(file);
    if (!/\bgzip\b/.test(req.headers['accept-encoding'] || '')) return send(req, res, 200, type, body);
    let entry = packed.get(file);
    if (!entry || entry.mtimeMs !== stat.mtimeMs) {
      entry = { mtimeMs: stat.mtimeMs, gzip: zlib.gzipSync(body, { level: 9 }) };
      packed.set(file, entry);
    }
    return send(req, res, 200, type, entry.gzip, { 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' });
  };
}

// The page on the API's address calls the payment role on another port: it answers any origin
// (the devserver holds nothing a foreign page could take that the game itself does not show).
function withCors(app) {
  return (req, res) => {
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        'Access-Control-Allow-Methods': 'GET, POST',
        'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] || 'Content-Type',
        'Access-Control-Max-Age': '600',
      });
      return res.end();
    }
    return app(req, res);
  };
}

module.exports = { servePlay, withCors, PREFIX };
