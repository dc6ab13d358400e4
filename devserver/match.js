'use strict';
// Match server: matchmaking by table, seating, dice chosen here (committed to in
// advance and revealed at the end, see docs/DICE.md), turn timer and lives, move
// checking, a player-state message after every move, chat relay, private rooms,
// reconnection and online counts.

const crypto = require('crypto');
const { Server } = require('socket.io');
const rules = require('./rules');
const bots = require('./bots');
const dice = require('./dice');
const { findTable, prize } = require('./catalogue');
const { log } = require('./store');

const DEFAULTS = {
  turnSeconds: 20,       // one turn: roll and move
  waitSeconds: 60,       // matchmaking gives up after this
  privateWaitSeconds: 300,
  botWait: 10,           // bots fill a public table after this; negative = never
  botDelay: 1,           // a bot's think time before rolling and before moving
  passDelay: 1,          // pause after a roll that moves nothing
  animScale: 1,          // scales the pause that lets clients animate a move
  timeScale: 1,          // real seconds per game second (tests make it small)
  lives: 3,
  verifiableDice: 1,     // 0: no commitment, no reveal (a server without the feature)
};

const COLORS = ['Blue', 'Yellow', 'Green', 'Red'];
const MAX_TEXT = 200;

// A payload as an object: sent as a structured argument or as JSON text.
function payload(data) {
  if (typeof data === 'string') {
    if (data.length > 100000) return null;
    try { data = JSON.parse(data); } catch (_) { return null; }
  }
  return data && typeof data === 'object' && !Array.isArray(data) ? data : null;
}

function text(obj, key, max = 64) {
  const v = obj ? obj[key] : undefined;
  if (typeof v === 'number' && Number.isFinite(v)) return String(v);
  return typeof v === 'string' && v.length <= max ? v : '';
}

function integer(obj, key) {
  const v = obj ? obj[key] : undefined;
  const n = typeof v === 'string' && /^-?[0-9]{1,3}$/.test(v.trim()) ? Number(v) : v;
  return Number.isInteger(n) ? n : null;
}

// What a running table needs to carry on after a restart (no sockets, no timers).
function snapshot(table) {
  const { id, roomId, isPrivate, players, quick, mode, fee, commission, turn, dice, phase, again } = table;
  return {
    id, roomId, isPrivate, players, quick, mode, fee, commission, turn, dice, phase, again: Boolean(again),
    seats: table.seats.map((s) => ({
      userId: s.userId, userName: s.userName, isBot: s.isBot, tokens: s.tokens.slice(), lives: s.lives,
      status: s.status, isWin: s.isWin, color: s.color, paid: Boolean(s.paid), boardSeat: s.boardSeat, active: s.active,
    })),
  };
}

function restorable(saved) {
  return saved && typeof saved === 'object' && typeof saved.id === 'string' && Array.isArray(saved.seats)
    && saved.seats.length > 0 && Number.isInteger(saved.turn) && saved.turn >= 0 && saved.turn < saved.seats.length
    && saved.seats.every((s) => s && typeof s.userId === 'string' && Array.isArray(s.tokens) && s.tokens.length === 4);
}

class MatchServer {
  constructor(httpServer, store, options = {}) {
    this.store = store;
    this.opt = { ...DEFAULTS, ...options };
    this.tables = new Map();      // tableId -> table (waiting or running)
    this.waiting = new Map();     // roomId -> public table still filling
    this.bySocket = new Map();    // socket.id -> { table, seat }
    // Compressed frames for clients that offer it; every message, since a state message repeats
    // most of the one before it.
    this.io = new Server(httpServer, {
      path: '/socket.io/', serveClient: false, maxHttpBufferSize: 1e5, perMessageDeflate: { threshold: 0 },
    });
    this.io.on('connection', (socket) => this.onConnection(socket));
    this.restore();
  }

  // Running tables live in the state file: a restart mid-match loses neither the match nor its
  // fees, and every player reconnects to it.

  persist(table) {
    const saved = this.store.state.tables;
    if (table.state === 'running') saved[table.id] = snapshot(table);
    else if (!saved[table.id]) return;
    else delete saved[table.id];
    this.store.save();
  }

  restore() {
    const saved = this.store.state.tables;
    for (const [id, record] of Object.entries(saved)) {
      if (!restorable(record) || record.id !== id) {
        log(`saved table ${id} is unreadable; dropped`);
        delete saved[id];
        continue;
      }
      const table = {
        ...record, state: 'running', timers: new Set(), countdown: null, turnTimer: null, turnLeft: 0,
        waitLeft: 0, waitStarted: true, seats: record.seats.map((s) => ({ ...s, socket: null })),
      };
      this.tables.set(id, table);
      log(`table ${id} restored after a restart (${table.phase})`);
      this.resume(table);
    }
  }

  // Running tables stay in the state file; only their timers stop, so a restart carries them on.
  close() {
    for (const table of this.tables.values()) this.clearTimers(table);
    this.io.close();
  }

  // A restored table waits for its players to reconnect (or a turn's time at most), then carries
  // on: a roll whose move never came is rolled afresh, a move that was shown is completed.
  resume(table) {
    table.resuming = true;
    table.turnTimer = this.after(table, this.opt.turnSeconds, () => this.carryOn(table));
  }

  carryOn(table) {
    if (!table.resuming || table.state !== 'running') return;
    table.resuming = false;
    this.stopTurnTimer(table);
    if (this.finishIfLastStanding(table)) return;
    const seat = table.seats[table.turn];
    if (table.phase === 'animating' && rules.hasWon(seat.tokens, table.quick)) this.finish(table, seat);
    else if (table.phase === 'animating') this.nextTurn(table, table.again);
    else if (table.phase === 'pass' || seat.status !== 'Active') this.nextTurn(table, false);
    else this.beginTurn(table);
  }

  // Timers

  after(table, seconds, fn) {
    const handle = setTimeout(() => {
      table.timers.delete(handle);
      try { fn(); } catch (e) { log(`match error: ${e.stack || e}`); }
    }, Math.max(0, seconds * 1000 * this.opt.timeScale));
    table.timers.add(handle);
    return handle;
  }

  clearTimers(table) {
    for (const h of table.timers) clearTimeout(h);
    table.timers.clear();
  }

  cancel(table, handle) {
    if (handle) { clearTimeout(handle); table.timers.delete(handle); }
  }

  // Connection and events

  onConnection(socket) {
    const on = (event, fn) => socket.on(event, (...args) => {
      try { fn(args[0]); } catch (e) { log(`error handling "${event}": ${e.stack || e}`); }
    });
    on('joinRoom', (d) => this.joinRoom(socket, payload(d)));
    on('createPrivateRoom', (d) => this.createPrivateRoom(socket, payload(d)));
    on('getPrivateRoomDetails', (d) => this.privateRoomDetails(socket, payload(d)));
    on('joinPrivateRoom', (d) => this.joinPrivateRoom(socket, payload(d)));
    on('diceRoll', (d) => this.diceRoll(socket, payload(d)));
    on('diceSeed', (d) => this.diceSeed(socket, payload(d)));
    on('moveToken', (d) => this.moveToken(socket, payload(d)));
    on('sendMessage', (d) => this.sendMessage(socket, payload(d)));
    on('userReconnect', (d) => this.userReconnect(socket, payload(d)));
    on('onlinePlayerCount', () => this.onlineCount(socket));
    on('leftFromTable', () => this.leave(socket));
    socket.on('disconnect', () => this.onDisconnect(socket));
  }

  onlineCount(socket) {
    let priv = 0;
    for (const t of this.tables.values()) if (t.isPrivate) priv += t.seats.filter((s) => s.socket).length;
    const online = Math.max(1, this.io.engine.clientsCount - priv);
    socket.emit('onlinePlayerCount', { online, private: priv });
  }

  // Matchmaking

  newTable(spec, isPrivate) {
    let id;
    do {
      id = isPrivate ? String(crypto.randomInt(100000, 1000000)) : crypto.randomBytes(6).toString('hex');
    } while (this.tables.has(id));
    const table = {
      id, roomId: spec.roomId, isPrivate, players: spec.players, quick: spec.mode === 'Quick',
      mode: spec.mode, fee: spec.fee, commission: spec.commission,
      seats: [], state: 'waiting', turn: 0, dice: 1, phase: 'roll', timers: new Set(),
      serverSeed: '', commitment: '', turnNumber: 0, reveal: null,
      waitLeft: isPrivate ? this.opt.privateWaitSeconds : this.opt.waitSeconds, waitStarted: false,
      countdown: null, turnTimer: null, turnLeft: 0,
    };
    this.tables.set(id, table);
    return table;
  }

  seatedTable(socket) {
    const entry = this.bySocket.get(socket.id);
    return entry ? entry.table : null;
  }

  canPay(userId, fee) {
    const user = this.store.user(userId);
    return !user || this.store.available(user) >= fee;
  }

  joinRoom(socket, data) {
    const userId = text(data, 'userId');
    const spec = data ? findTable(data.roomId) : null;
    if (!userId || !spec || spec.isPrivate !== 'No' || this.seatedTable(socket)) {
      log(`joinRoom refused (${!userId ? 'no user id' : !spec ? 'unknown table' : 'already seated'})`);
      socket.emit('startRoundWaiting', 0);
      return;
    }
    if (!this.canPay(userId, spec.entryFee)) {
      log(`joinRoom refused: ${userId} cannot pay ${spec.entryFee}`);
      socket.emit('startRoundWaiting', 0);
      return;
    }
    let table = this.waiting.get(spec.roomId);
    if (!table || table.seats.some((s) => s.userId === userId)) {
      if (table) { socket.emit('startRoundWaiting', 0); return; }
      table = this.newTable({ roomId: spec.roomId, players: spec.players, mode: spec.mode, fee: spec.entryFee, commission: spec.commision }, false);
      this.waiting.set(spec.roomId, table);
    }
    this.seat(table, socket, userId, data);
  }

  seat(table, socket, userId, data) {
    const user = this.store.user(userId);
    const colorIndex = COLORS.indexOf(text(data, 'color'));
    table.seats.push({
      userId, userName: user ? user.userName : `Player ${userId.slice(-4)}`, socket, isBot: false,
      tokens: [0, 0, 0, 0], lives: this.opt.lives, status: 'Active', isWin: 0, color: colorIndex < 0 ? 3 : colorIndex,
    });
    socket.join(table.id);
    this.bySocket.set(socket.id, { table });
    this.broadcastState(table);
    if (!table.waitStarted) {
      table.waitStarted = true;
      this.tickWait(table, 0);
    }
    if (table.seats.length >= table.players) this.start(table);
  }

  tickWait(table, elapsed) {
    if (table.state !== 'waiting') return;
    this.io.to(table.id).emit('startRoundWaiting', table.waitLeft);
    if (table.waitLeft <= 0) {
      this.dissolve(table);
      return;
    }
    if (!table.isPrivate && this.opt.botWait >= 0 && elapsed >= this.opt.botWait) {
      while (table.seats.length < table.players) {
        const b = bots.makeBot();
        table.seats.push({ ...b, socket: null, isBot: true, tokens: [0, 0, 0, 0], lives: this.opt.lives, status: 'Active', isWin: 0, color: 0 });
      }
      this.start(table);
      return;
    }
    table.countdown = this.after(table, 1, () => {
      table.waitLeft -= 1;
      this.tickWait(table, elapsed + 1);
    });
  }

  dissolve(table) {
    this.clearTimers(table);
    for (const s of table.seats) {
      if (s.socket) { s.socket.leave(table.id); this.bySocket.delete(s.socket.id); }
    }
    table.state = 'over';
    this.removeTable(table);
  }

  removeTable(table) {
    this.tables.delete(table.id);
    if (this.waiting.get(table.roomId) === table) this.waiting.delete(table.roomId);
  }

  start(table) {
    // Entry fees are taken when the match starts; a player who can no longer pay is unseated.
    for (const s of table.seats.slice()) {
      if (s.isBot) continue;
      const user = this.store.user(s.userId);
      if (user && !this.store.debit(user, table.fee, 'entry', `Entry fee, table ${table.id}`)) {
        log(`${s.userId} cannot pay the entry fee; unseated`);
        s.socket.emit('startRoundWaiting', 0);
        s.socket.leave(table.id);
        this.bySocket.delete(s.socket.id);
        table.seats.splice(table.seats.indexOf(s), 1);
      } else if (user) {
        s.paid = true;
      }
    }
    this.store.save();
    if (table.seats.length < table.players) {
      this.broadcastState(table);
      return;
    }
    this.cancel(table, table.countdown);
    if (this.waiting.get(table.roomId) === table) this.waiting.delete(table.roomId);
    table.state = 'running';
    const boardSeats = rules.boardSeats(table.players);
    table.seats.forEach((s, i) => { s.boardSeat = boardSeats[i]; s.active = true; });
    table.turn = crypto.randomInt(table.seats.length);
    if (this.opt.verifiableDice) {
      table.serverSeed = dice.newServerSeed();
      table.commitment = dice.commitment(table.serverSeed);
    }
    log(`table ${table.id} started: ${table.seats.map((s) => s.userName).join(', ')} (${table.mode}, fee ${table.fee})`);
    this.beginTurn(table);
  }

  // Turns

  rollDie(table) {
    table.turnNumber += 1;
    if (!table.serverSeed) return crypto.randomInt(1, 7);
    const seeds = table.seats.filter((s) => s.diceSeed).map((s) => s.diceSeed);
    return dice.die(table.serverSeed, dice.seedsForTurn(seeds, table.turnNumber), table.turnNumber);
  }

  beginTurn(table) {
    table.dice = this.rollDie(table);
    table.phase = 'roll';
    this.broadcastState(table);
    table.turnLeft = this.opt.turnSeconds;
    this.tickTurn(table);
    const seat = table.seats[table.turn];
    if (seat.isBot) this.after(table, this.opt.botDelay, () => this.botRoll(table));
  }

  tickTurn(table) {
    this.io.to(table.id).emit('rollDiceTimer', table.turnLeft);
    if (table.turnLeft <= 0) {
      this.missedTurn(table);
      return;
    }
    table.turnTimer = this.after(table, 1, () => {
      table.turnLeft -= 1;
      this.tickTurn(table);
    });
  }

  stopTurnTimer(table) {
    this.cancel(table, table.turnTimer);
    table.turnTimer = null;
  }

  missedTurn(table) {
    const seat = table.seats[table.turn];
    seat.lives -= 1;
    log(`table ${table.id}: ${seat.userName} missed a turn, ${seat.lives} lives left`);
    if (seat.lives <= 0) this.retire(table, seat);
    if (!this.finishIfLastStanding(table)) this.nextTurn(table, false);
  }

  retire(table, seat) {
    seat.status = 'Left';
    seat.active = false;
    seat.tokens = [0, 0, 0, 0];
  }

  activeSeats(table) {
    return table.seats.filter((s) => s.status === 'Active');
  }

  finishIfLastStanding(table) {
    const active = this.activeSeats(table);
    if (active.length === 1) {
      this.finish(table, active[0]);
      return true;
    }
    if (active.length === 0) {
      this.finish(table, null);
      return true;
    }
    return false;
  }

  nextTurn(table, again) {
    this.stopTurnTimer(table);
    if (table.state !== 'running') return;
    if (!again || table.seats[table.turn].status !== 'Active') {
      let next = table.turn;
      do { next = (next + 1) % table.seats.length; } while (table.seats[next].status !== 'Active');
      table.turn = next;
    }
    this.beginTurn(table);
  }

  // Checks that an event comes from the turn holder's own connection.
  turnHolder(socket, data) {
    const table = this.seatedTable(socket);
    if (!table || table.state !== 'running' || table.resuming) return null;
    const seat = table.seats[table.turn];
    if (seat.socket !== socket) return null;
    const tableId = text(data, 'tableId');
    if (tableId && tableId !== table.id) return null;
    return { table, seat };
  }

  diceRoll(socket, data) {
    const t = this.turnHolder(socket, data);
    if (!t || t.table.phase !== 'roll') return;
    if (integer(data, 'diceNumber') !== t.table.dice) {
      log(`table ${t.table.id}: roll ${data && data.diceNumber} refused, the die shows ${t.table.dice}`);
      return;
    }
    this.doRoll(t.table, socket);
  }

  doRoll(table, socket) {
    const seat = table.seats[table.turn];
    table.phase = 'move';
    const msg = { userId: seat.userId, diceNumber: table.dice, tableId: table.id };
    if (socket) socket.to(table.id).emit('diceResult', msg);
    else this.io.to(table.id).emit('diceResult', msg);
    if (rules.movableTokens(seat.tokens, table.dice).length === 0) {
      table.phase = 'pass';
      this.after(table, this.opt.passDelay, () => this.nextTurn(table, false));
      return;
    }
    if (seat.isBot) this.after(table, this.opt.botDelay, () => this.botMove(table));
  }

  // A player's own seed for the dice: once per seat, while the match runs, in the one form the
  // derivation takes; it counts from the next turn, whose die is not drawn yet.
  diceSeed(socket, data) {
    const table = this.seatedTable(socket);
    if (!table || table.state !== 'running' || !table.serverSeed) return;
    const seat = table.seats.find((s) => s.socket === socket);
    const tableId = text(data, 'tableId');
    if (!seat || (tableId && tableId !== table.id)) return;
    const seed = data ? data.seed : undefined;
    if (!dice.isClientSeed(seed)) {
      log(`table ${table.id}: dice seed from ${seat.userName} refused (not ${dice.CLIENT_SEED_BYTES} bytes of hex)`);
      return;
    }
    if (seat.diceSeed) {
      log(`table ${table.id}: second dice seed from ${seat.userName} ignored`);
      return;
    }
    seat.diceSeed = { seed, fromTurn: table.turnNumber + 1 };
  }

  moveToken(socket, data) {
    const t = this.turnHolder(socket, data);
    if (!t || t.table.phase !== 'move') return;
    const tokenIndex = integer(data, 'tokenIndex');
    if (tokenIndex === null || tokenIndex < 0 || tokenIndex > 3 || !rules.isMovable(t.seat.tokens[tokenIndex], t.table.dice)) {
      log(`table ${t.table.id}: move of token ${data && data.tokenIndex} refused`);
      return;
    }
    this.doMove(t.table, tokenIndex, socket);
  }

  doMove(table, tokenIndex, socket) {
    const seatIdx = table.turn;
    const seat = table.seats[seatIdx];
    const dice = table.dice;
    const r = rules.applyMove(table.seats, seatIdx, tokenIndex, dice);
    if (!r) return;
    table.phase = 'animating';
    table.again = dice === 6 || r.captured.length > 0 || r.home;
    this.stopTurnTimer(table);
    this.persist(table);
    const msg = { userId: seat.userId, tokenIndex, diceNum: dice, tableId: table.id };
    if (socket) socket.to(table.id).emit('moveTokenResult', msg);
    else this.io.to(table.id).emit('moveTokenResult', msg);
    const steps = r.from === 0 ? 1 : dice;
    const pause = this.opt.animScale * (0.25 * steps + (r.captured.length ? 2.6 : 0.3));
    if (rules.hasWon(seat.tokens, table.quick)) {
      this.after(table, pause, () => this.finish(table, seat));
      return;
    }
    this.after(table, pause, () => this.nextTurn(table, table.again));
  }

  botRoll(table) {
    if (table.state !== 'running' || table.phase !== 'roll' || !table.seats[table.turn].isBot) return;
    this.doRoll(table, null);
  }

  botMove(table) {
    if (table.state !== 'running' || table.phase !== 'move' || !table.seats[table.turn].isBot) return;
    const t = bots.chooseMove(table.seats, table.turn, table.dice);
    if (t >= 0) this.doMove(table, t, null);
  }

  finish(table, winner) {
    this.clearTimers(table);
    table.state = 'over';
    if (table.serverSeed) {
      table.reveal = {
        serverSeed: table.serverSeed,
        seeds: table.seats.filter((s) => s.diceSeed).map((s) => ({ userId: s.userId, ...s.diceSeed })),
      };
    }
    if (winner) {
      winner.isWin = 1;
      const user = winner.isBot ? null : this.store.user(winner.userId);
      if (user) {
        this.store.credit(user, prize({ entryFee: table.fee, commision: table.commission, players: table.players }),
          'winWallet', 'win', `Won table ${table.id}`);
        this.store.save();
      }
      log(`table ${table.id}: ${winner.userName} won`);
    }
    this.broadcastState(table);
    for (const s of table.seats) {
      if (s.socket) { this.bySocket.delete(s.socket.id); s.socket.leave(table.id); }
    }
    // Keep the finished table briefly so late events find nothing to act on.
    setTimeout(() => this.removeTable(table), 30000 * this.opt.timeScale).unref();
  }

  // Leaving and reconnection

  leave(socket) {
    const entry = this.bySocket.get(socket.id);
    if (!entry) return;
    const { table } = entry;
    const seat = table.seats.find((s) => s.socket === socket);
    this.bySocket.delete(socket.id);
    socket.leave(table.id);
    if (!seat) return;
    if (table.state === 'waiting') {
      table.seats.splice(table.seats.indexOf(seat), 1);
      if (table.seats.length === 0) this.dissolve(table);
      else this.broadcastState(table);
      return;
    }
    if (table.state !== 'running') return;
    seat.socket = null;
    const wasTurn = table.seats[table.turn] === seat;
    this.retire(table, seat);
    if (this.finishIfLastStanding(table)) return;
    if (wasTurn) this.nextTurn(table, false);
    else this.broadcastState(table);
  }

  onDisconnect(socket) {
    const entry = this.bySocket.get(socket.id);
    if (!entry) return;
    if (entry.table.state === 'waiting') {
      this.leave(socket);
      return;
    }
    // A running seat stays; its turns time out until the player reconnects.
    const seat = entry.table.seats.find((s) => s.socket === socket);
    if (seat) seat.socket = null;
    this.bySocket.delete(socket.id);
  }

  userReconnect(socket, data) {
    const table = this.tables.get(text(data, 'tableId'));
    const userId = text(data, 'userId');
    const seat = table && table.state === 'running' && userId
      ? table.seats.find((s) => !s.isBot && s.userId === userId && s.status === 'Active') : null;
    if (!seat) {
      socket.emit('userReconnectMsg', { message: 'Reconnect Failed: table not found' });
      return;
    }
    if (seat.socket && seat.socket !== socket) {
      this.bySocket.delete(seat.socket.id);
      seat.socket.leave(table.id);
    }
    const previous = this.seatedTable(socket);
    if (previous && previous !== table) this.leave(socket);
    seat.socket = socket;
    socket.join(table.id);
    this.bySocket.set(socket.id, { table });
    socket.emit('userReconnectMsg', { message: 'Reconnect Success', tableId: table.id });
    socket.emit('playerObject', this.state(table));
    if (table.resuming && table.seats.every((s) => s.isBot || s.status !== 'Active' || s.socket)) this.carryOn(table);
  }

  // Private rooms

  privateRoomAnswer(table) {
    return {
      success: '1', roomId: table.roomId, betValue: table.fee.toFixed(2), players: table.players,
      gameMode: table.mode, tableId: table.id,
    };
  }

  createPrivateRoom(socket, data) {
    const spec = data ? findTable(data.roomId) : null;
    const players = integer(data, 'players');
    if (!spec || ![2, 3, 4].includes(players)) {
      socket.emit('getPrivateRoomDetails', { success: '0', message: 'Unknown table' });
      return;
    }
    const mode = text(data, 'gameMode') === 'Quick' ? 'Quick' : 'Classic';
    const table = this.newTable({ roomId: spec.roomId, players, mode, fee: spec.entryFee, commission: spec.commision }, true);
    // An unused room closes after the private waiting time.
    table.countdown = this.after(table, this.opt.privateWaitSeconds, () => {
      if (table.state === 'waiting' && table.seats.length === 0) this.dissolve(table);
    });
    log(`private room ${table.id} created (${players} players, ${mode}, fee ${spec.entryFee})`);
    socket.emit('getPrivateRoomDetails', this.privateRoomAnswer(table));
  }

  privateRoomDetails(socket, data) {
    const table = this.tables.get(text(data, 'tableId'));
    if (!table || !table.isPrivate || table.state === 'over') {
      socket.emit('getPrivateRoomDetails', { success: '0', message: 'Room not found' });
      return;
    }
    if (table.state !== 'waiting' || table.seats.length >= table.players) {
      socket.emit('getPrivateRoomDetails', { success: '0', message: 'Room is full' });
      return;
    }
    socket.emit('getPrivateRoomDetails', this.privateRoomAnswer(table));
  }

  joinPrivateRoom(socket, data) {
    const table = this.tables.get(text(data, 'tableId'));
    const userId = text(data, 'userId');
    if (!userId || !table || !table.isPrivate || table.state !== 'waiting' || this.seatedTable(socket)
        || table.seats.some((s) => s.userId === userId) || !this.canPay(userId, table.fee)) {
      socket.emit('startRoundWaiting', 0);
      return;
    }
    if (!table.waitStarted) this.cancel(table, table.countdown);
    this.seat(table, socket, userId, data);
  }

  // Chat

  sendMessage(socket, data) {
    const table = this.seatedTable(socket);
    if (!table || !data) return;
    const seat = table.seats.find((s) => s.socket === socket);
    const title = text(data, 'title', 4);
    const desc = text(data, 'desc', MAX_TEXT);
    if (!seat || text(data, 'from') !== seat.userId || (title !== 'm' && title !== 'c') || !desc) return;
    // A chat line names its sender; a gift goes to another player still at the table.
    let to = seat.userId;
    if (title === 'c') {
      const receiver = table.seats.find((s) => s.userId === text(data, 'to') && s !== seat && s.status === 'Active');
      if (!receiver) return;
      to = receiver.userId;
    }
    this.io.to(table.id).emit('sendMessage', {
      from: seat.userId, to, title, desc, tableId: table.id, userId: seat.userId, playerType: 'Real',
    });
  }

  // The player list every client builds its board from.

  state(table) {
    const running = table.state !== 'waiting';
    const list = table.seats.map((s, i) => ({
      userId: s.userId,
      userName: s.userName,
      totalLifes: s.lives,
      status: s.status,
      isturn: table.state === 'running' && i === table.turn ? 1 : 0,
      nextturndice: table.state === 'running' && i === table.turn ? table.dice : 0,
      isWin: s.isWin,
      fourToken: s.tokens.map((position, tokenIndex) => ({ tokenIndex, position })),
      randomBooster: 0,
      choiseBooster: 0,
      isStart: running ? 1 : 0,
      tableId: table.id,
      color: COLORS[s.color] || 'Red',
      playerType: s.isBot ? 'Bot' : 'Real',
    }));
    if (running && list.length && table.commitment) {
      list[0].diceCommit = table.commitment;
      list[0].diceTurn = table.state === 'running' ? table.turnNumber : 0;
      if (table.reveal) list[0].diceReveal = table.reveal;
    }
    return list;
  }

  broadcastState(table) {
    this.io.to(table.id).emit('playerObject', this.state(table));
    this.persist(table);
  }
}

module.exports = { MatchServer, DEFAULTS };
