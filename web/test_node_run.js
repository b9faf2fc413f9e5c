// The same headless run on the desktop and under node: the result line must
// be the same, the sound and the last picture may differ only as far as the
// two libms and SDL's two software renderers do (a rare last-bit difference
// in the music's vibrato; blending rounded differently by a few levels).
//   node test_node_run.js DESKTOP_BINARY NODE_GAME_JS ARGS...
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {read_bmp} = require('./cdp.js');

const [desktop, node_game, ...args] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pjok-node-run-'));

function run(command, prefix, dir) {
  fs.mkdirSync(dir);
  const env = {...process.env, HOME: work};
  return execFileSync(command, [...prefix, ...args, '--ud', dir], {env}).toString();
}

try {
  const a = run(desktop, [], path.join(work, 'desktop'));
  const b = run(process.execPath, [node_game], path.join(work, 'node'));
  if (a !== b) throw new Error('result lines differ:\n  desktop: ' + a + '  node:    ' + b);

  const sa = fs.readFileSync(path.join(work, 'desktop', 'lyd.raw'));
  const sb = fs.readFileSync(path.join(work, 'node', 'lyd.raw'));
  if (sa.length !== sb.length) throw new Error('the sound is ' + sa.length + ' bytes on the desktop, ' + sb.length + ' under node');
  let differ = 0, worst = 0;
  for (let i = 0; i + 1 < sa.length; i += 2) {
    const d = Math.abs(sa.readInt16LE(i) - sb.readInt16LE(i));
    if (d) differ++;
    worst = Math.max(worst, d);
  }
  const samples = sa.length / 2;
  if (worst > 1 || differ > samples / 10000) {
    throw new Error('the sound differs in ' + differ + ' of ' + samples + ' samples, by up to ' + worst);
  }

  const pictures = fs.readdirSync(path.join(work, 'desktop')).filter((f) => f.endsWith('.bmp'));
  let picture_note = '';
  for (const f of pictures) {
    const pa = read_bmp(path.join(work, 'desktop', f)), pb = read_bmp(path.join(work, 'node', f));
    let sum = 0, max = 0;
    for (let i = 0; i < pa.rgba.length; i++) {
      const d = Math.abs(pa.rgba[i] - pb.rgba[i]);
      sum += d;
      max = Math.max(max, d);
    }
    const mean = sum / pa.rgba.length;
    if (mean > 0.5 || max > 24) throw new Error(f + ' differs by ' + mean.toFixed(3) + ' on average, up to ' + max);
    picture_note += ' ' + f + ' ' + mean.toFixed(3) + '/' + max;
  }
  console.log(a.trim() + '; sound: ' + differ + ' of ' + samples + ' samples differ by 1; pictures (mean/max):' + picture_note);
} finally {
  fs.rmSync(work, {recursive: true, force: true});
}
