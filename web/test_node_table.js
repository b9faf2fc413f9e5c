// The autopilot from every windy start level under node against the desktop:
// the same result line after 36000 steps (the wind's sinf on every step).
//   node test_node_table.js DESKTOP_BINARY NODE_GAME_JS [FIRST LAST [JOBS]]
'use strict';
const {execFile} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [desktop, node_game, first = '6', last = '50', jobs = '2'] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pjok-node-table-'));

function run(command, prefix, level, side) {
  const dir = path.join(work, side + level);
  fs.mkdirSync(dir);
  const args = [...prefix, '--bane', String(level), '--test', '36000', '--bot', '--ud', dir];
  return new Promise((resolve, reject) => {
    execFile(command, args, {env: {...process.env, HOME: work}}, (error, stdout) => {
      fs.rmSync(dir, {recursive: true, force: true});
      if (error) reject(new Error(side + ' level ' + level + ': ' + error.message));
      else resolve(stdout.trim());
    });
  });
}

async function main() {
  const levels = [];
  for (let l = Number(first); l <= Number(last); l++) levels.push(l);
  const lines = {};
  let next = 0;
  async function worker() {
    while (next < levels.length) {
      const level = levels[next++];
      const [a, b] = await Promise.all([run(desktop, [], level, 'desktop'), run(process.execPath, [node_game], level, 'node')]);
      lines[level] = {a, b};
    }
  }
  await Promise.all(Array.from({length: Number(jobs)}, worker));
  let differ = 0;
  for (const level of levels) {
    const {a, b} = lines[level];
    if (a === b) {
      console.log(String(level).padStart(2) + '  ' + a);
    } else {
      differ++;
      console.log(String(level).padStart(2) + '  desktop: ' + a + '\n    node:    ' + b);
    }
  }
  if (differ) throw new Error(differ + ' of ' + levels.length + ' start levels end otherwise under node');
}

main().catch((e) => {
  console.error(e.message);
  process.exitCode = 1;
}).finally(() => fs.rmSync(work, {recursive: true, force: true}));
