'use strict';
// An entry fee is taken once per seat: a player who loses the link mid-match and comes back (the
// client's "userReconnect", from the match scene or from the resume probe) is never charged again.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, nextEvent, makeAccount, FAST_MATCH_ENV } = require('./helpers');

function join(socket, userId) {
  socket.emit('joinRoom', { userId, roomId: 'q2-10', players: '2', color: 'Blue', type: 'Real', gameMode: 'Quick', value: '10.00', isFree: 'No', playerType: 'Real' });
}

test('entry fees on a rejoin', async (t) => {
  // Slow turns: nobody moves, the match simply stays running while the link comes and goes.
  const server = await startServer({ env: { ...FAST_MATCH_ENV, DEVSERVER_TIME_SCALE: '1', DEVSERVER_BOT_WAIT: '100' } });
  const sockets = [];
  const open = async () => { const c = await server.socket(); sockets.push(c); return c; };
  t.after(async () => { sockets.forEach((s) => s.close()); await server.stop(); });
  const wallet = async (acc) => (await server.api('/login', { email: acc.mobile, password: acc.password, LoginType: 'custom', deviceId: acc.deviceId })).json.result.mainWallet;

  await t.test('AReconnectedSeatIsNotChargedAgain', async () => {
    const a = await makeAccount(server, '9300000001');
    const b = await makeAccount(server, '9300000002');
    const sa = await open();
    const sb = await open();
    const started = nextEvent(sa, 'playerObject', (l) => l[0] && l[0].isStart === 1);
    join(sa, a.userId);
    join(sb, b.userId);
    const { tableId } = (await started)[0];
    assert.equal(await wallet(b), '490.00', 'the fee, once the match starts');

    // The link drops and comes back twice: the match scene's own reconnect, then the resume
    // probe's second connection while the first is still open.
    for (let i = 0; i < 2; i += 1) {
      if (i === 0) sb.close();
      const again = await open();
      const reply = nextEvent(again, 'userReconnectMsg');
      const state = nextEvent(again, 'playerObject', (l) => l[0] && l[0].isStart === 1);
      again.emit('userReconnect', { userId: b.userId, tableId, playerType: 'Real' });
      assert.match(JSON.stringify(await reply), /Reconnect Success/);
      assert.ok((await state).some((p) => p.userId === b.userId && p.status === 'Active'));
    }
    assert.equal(await wallet(b), '490.00', 'no second fee for the same seat');
    assert.equal(await wallet(a), '490.00');
  });
});
