'use strict';
// Dice that players can check afterwards (commit and reveal); docs/DICE.md is the derivation.
// The server seed is drawn when a table starts and only its SHA-256 is sent until the match
// ends; every die is HMAC-SHA-256 under the server seed over the players' seeds in force and the
// turn's number, so neither side can steer a value once the seeds are in.

const crypto = require('crypto');

const SERVER_SEED_BYTES = 32;
const CLIENT_SEED_BYTES = 16;
const CLIENT_SEED = /^[0-9a-f]{32}$/;
// 252 = 6 * 42: the bytes 0..251 map evenly onto six faces; 252..255 are skipped.
const REJECT_FROM = 252;

function newServerSeed() {
  return crypto.randomBytes(SERVER_SEED_BYTES).toString('hex');
}

function commitment(serverSeedHex) {
  return crypto.createHash('sha256').update(Buffer.from(serverSeedHex, 'hex')).digest('hex');
}

function isClientSeed(value) {
  return typeof value === 'string' && CLIENT_SEED.test(value);
}

// The seeds that count for a turn, in the order listed (seat order): those with fromTurn <= turn.
function seedsForTurn(seeds, turn) {
  return seeds.filter((s) => s.fromTurn <= turn).map((s) => s.seed);
}

function uint32(n) {
  const b = Buffer.alloc(4);
  b.writeUInt32BE(n >>> 0);
  return b;
}

// The HMAC input: each seed's 16 bytes, then the turn and the counter as 4-byte big-endian.
function message(seedsInForce, turn, counter) {
  return Buffer.concat([...seedsInForce.map((s) => Buffer.from(s, 'hex')), uint32(turn), uint32(counter)]);
}

// The face (1..6) of a turn's die.
function die(serverSeedHex, seedsInForce, turn) {
  const key = Buffer.from(serverSeedHex, 'hex');
  for (let counter = 0; ; counter += 1) {
    const mac = crypto.createHmac('sha256', key).update(message(seedsInForce, turn, counter)).digest();
    for (const byte of mac) if (byte < REJECT_FROM) return (byte % 6) + 1;
  }
}

module.exports = { SERVER_SEED_BYTES, CLIENT_SEED_BYTES, newServerSeed, commitment, isClientSeed, seedsForTurn, message, die };
