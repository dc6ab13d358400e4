'use strict';
// Analytics collector: the client POSTs batches of events; each event id is counted once, so a
// batch sent again after a lost answer adds nothing. Events are kept in <data>/analytics.jsonl
// and listed by GET /analytics (optionally ?name=Main_Menu).

const fs = require('fs');
const path = require('path');

const MAX_BATCH = 500;
const MAX_KEPT = 20000;

function validEvent(e) {
  return e && typeof e === 'object' && typeof e.id === 'string' && e.id.length > 0 && e.id.length <= 100
    && typeof e.name === 'string' && e.name.length > 0 && e.name.length <= 100 && Array.isArray(e.parameters)
    && e.parameters.length <= 32;
}

function mountCollector(app, store) {
  const file = path.join(store.dir, 'analytics.jsonl');
  const events = [];
  const seen = new Set();
  try {
    for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
      if (!line) continue;
      try {
        const e = JSON.parse(line);
        if (validEvent(e) && !seen.has(e.id)) { seen.add(e.id); events.push(e); }
      } catch (_) { /* a line cut by a crash */ }
    }
  } catch (e) {
    if (e.code !== 'ENOENT') throw e;
  }

  app.post('/analytics', (req, res) => {
    const batch = req.body && Array.isArray(req.body.events) ? req.body.events : null;
    if (!batch || batch.length > MAX_BATCH) return res.status(400).json({ status: 0, message: 'Bad batch' });
    let added = 0;
    const lines = [];
    for (const e of batch) {
      if (!validEvent(e) || seen.has(e.id)) continue;
      const kept = { id: e.id, name: e.name, time: Number(e.time) || 0, parameters: e.parameters };
      seen.add(kept.id);
      events.push(kept);
      lines.push(JSON.stringify(kept));
      added += 1;
    }
    if (lines.length) fs.appendFileSync(file, `${lines.join('\n')}\n`);
    while (events.length > MAX_KEPT) seen.delete(events.shift().id);
    return res.json({ status: 1, received: batch.length, added });
  });

  app.get('/analytics', (req, res) => {
    const name = typeof req.query.name === 'string' ? req.query.name : '';
    res.json({ status: 1, events: name ? events.filter((e) => e.name === name) : events });
  });
}

module.exports = { mountCollector };
