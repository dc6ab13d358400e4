'use strict';
// The table catalogue: public tables for 2, 3 and 4 players in both modes,
// plus a few tables flagged private (the client lists only public ones).

const PUBLIC_FEES = [10, 25, 50, 100];
const PRIVATE_FEES = [200];
const COMMISSION = 10;
const MODES = ['Classic', 'Quick'];

let tables = null;

function build() {
  const out = [];
  for (const players of [2, 3, 4]) {
    for (const mode of MODES) {
      const add = (fee, isPrivate) => out.push({
        roomId: `${mode[0].toLowerCase()}${players}-${fee}${isPrivate ? 'p' : ''}`,
        roomTitle: `${mode} ${players} Players`,
        entryFee: fee,
        commision: COMMISSION,
        mode,
        players,
        isPrivate: isPrivate ? 'Yes' : 'No',
      });
      PUBLIC_FEES.forEach((fee) => add(fee, false));
      PRIVATE_FEES.forEach((fee) => add(fee, true));
    }
  }
  return out;
}

function catalogue() {
  if (!tables) tables = build();
  return tables.map((t) => ({ ...t }));
}

function findTable(roomId) {
  if (!tables) tables = build();
  return typeof roomId === 'string' ? tables.find((t) => t.roomId === roomId) || null : null;
}

// Prize: fee x players less the house's commission.
function prize(table, players = table.players) {
  const pot = table.entryFee * players;
  return Math.round((pot - (pot * table.commision) / 100) * 100) / 100;
}

module.exports = { catalogue, findTable, prize };
