'use strict';
// Bounds what request bodies may cost before a body parser reads them: a body declared larger
// than maxBytes is refused with 413 unread, and at most `concurrent` large bodies (declared at
// least largeBytes, or of unknown length) are read at once. The others wait, their bytes left in
// the kernel, up to `queue` deep; past that the answer is 503 with Retry-After.

function bodyBudget({ maxBytes, largeBytes = 1 << 20, concurrent = 2, queue = 16 }) {
  let active = 0;
  const waiting = [];
  const release = () => {
    active -= 1;
    while (waiting.length && active < concurrent) {
      const next = waiting.shift();
      active += 1;
      next();
    }
  };
  const refuse = (res, code, msg) => {
    res.set('Connection', 'close');
    res.status(code).json({ status: 0, success: 0, msg });
  };
  const middleware = (req, res, next) => {
    const length = req.headers['content-length'];
    const declared = length === undefined ? NaN : Number(length);
    if (declared > maxBytes) return refuse(res, 413, 'Request too large');
    const unknownLength = length === undefined && req.headers['transfer-encoding'] !== undefined;
    if (!unknownLength && !(declared >= largeBytes)) return next();
    let held = false;
    const go = () => {
      held = true;
      let done = false;
      const finish = () => { if (!done) { done = true; release(); } };
      res.on('finish', finish);
      res.on('close', finish);
      next();
    };
    if (active < concurrent) {
      active += 1;
      return go();
    }
    if (waiting.length >= queue) {
      res.set('Retry-After', '5');
      return refuse(res, 503, 'Server busy, please try again');
    }
    waiting.push(go);
    // A client that gives up while waiting leaves the queue.
    res.on('close', () => {
      const at = waiting.indexOf(go);
      if (!held && at >= 0) waiting.splice(at, 1);
    });
    return undefined;
  };
  middleware.stats = () => ({ active, waiting: waiting.length });
  return middleware;
}

module.exports = { bodyBudget };
