#!/usr/bin/env node
'use strict';
// A developer's review of KYC submissions and a winnings credit, sent to a running devserver's
// payment port on loopback:
//   node admin.js [--port 3017] show USER
//   node admin.js [--port 3017] approve USER aadhar|pan|bank|all
//   node admin.js [--port 3017] reject USER aadhar|pan|bank|all "REASON"
//   node admin.js [--port 3017] pending USER aadhar|pan|bank|all
//   node admin.js [--port 3017] credit USER AMOUNT
// USER is the account's user id or its mobile number. Prints the account's KYC statuses.

const USAGE = 'usage: node admin.js [--port 3017] show|approve|reject|pending|credit USER [PART|AMOUNT] [REASON]';

async function main(argv) {
  let port = 3017;
  const args = [...argv];
  if (args[0] === '--port') {
    port = Number(args[1]);
    args.splice(0, 2);
  }
  const [command, user, third, reason] = args;
  if (!command || !user || !Number.isInteger(port)) throw new Error(USAGE);
  const base = `http://127.0.0.1:${port}/admin`;
  let res;
  if (command === 'show') {
    res = await fetch(`${base}/kyc?user=${encodeURIComponent(user)}`);
  } else if (command === 'credit') {
    res = await fetch(`${base}/credit`, { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ user, amount: third || '' }) });
  } else if (['approve', 'reject', 'pending'].includes(command)) {
    res = await fetch(`${base}/kyc`, { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ user, part: third || '', decision: command, reason: reason || '' }) });
  } else {
    throw new Error(USAGE);
  }
  const answer = await res.json();
  process.stdout.write(`${JSON.stringify(answer, null, 1)}\n`);
  return res.ok ? 0 : 1;
}

main(process.argv.slice(2)).then((code) => process.exit(code), (e) => {
  process.stderr.write(`${e.message}\n`);
  process.exit(2);
});
