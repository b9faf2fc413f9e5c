// The game's page in headless chromium, checked against the desktop program.
//   node test_browser.js PAGE_DIR DESKTOP_BINARY DATA_DIR SCENARIO
//     title      the title screen matches the desktop's title picture
//     start      Enter starts a game with sound, and the head-up display matches the desktop's
//     replay     a recording made on the desktop replays in the page to its result line
//     highscore  a high score entered in the page is still there after a reload
//     language   ?lang=ar and a browser that prefers Arabic both give Arabic
//     measure    prints the download size, the time to the first frame and the frame rate
//     portrait, landscape   a phone (390 x 844, 844 x 390) plays by touch alone: starts, flies up and
//                right, bombs, pauses, types a name and sees the high scores; the page never scrolls
//     words      the page's words follow the game's language (German, Hebrew right to left, L),
//                and a browser that refuses storage is told so once
//     offline    a second visit with the server gone plays; a new build is taken on the next visit
//     page_game_elsewhere     a game played by keys in the page on the fiftieth (windy) city, with
//                crashes, replays on the desktop and under node to the page's end line
//     desktop_game_elsewhere  the autopilot's game on the desktop from the fiftieth city to the
//                finale's fireworks replays in the page and under node to its end line
//     desktop_crash_elsewhere a scripted desktop game there with crashes, the same
//                (the three need PJOK_NODE_GAME, the node build's pjokflyv-node.js)
// Exits 77 (skipped) when chromium is not installed.
'use strict';
const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, find_chromium, Browser, read_bmp} = require('./cdp.js');

const [page_dir, desktop, data_dir] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const scenario = process.argv[5];
const SAVE_DIR = '/home/web_user/.local/share/pjokflyv';
// the canvas is 1000 x 736 CSS pixels when the page is this big (the key line is 26)
const VIEW_W = 1000, VIEW_H = 762;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pjok-web-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function fail(message) {
  throw new Error(message);
}

// the desktop program with an empty home, so no saves of the machine's user count
function run_desktop(args) {
  const home = path.join(work, 'home');
  fs.mkdirSync(home, {recursive: true});
  return execFileSync(desktop, args, {env: {...process.env, HOME: home, SDL_AUDIODRIVER: 'dummy'}, cwd: work})
    .toString();
}

// Mean absolute difference of the colour channels in a rectangle of two RGBA
// pictures, taken over 4 x 4 blocks: the page's renderer filters scaled
// pictures linearly and SDL's software renderer picks the nearest pixel, which
// moves single pixels but not the blocks' averages.
function difference(a, b, x0, y0, w, h) {
  let sum = 0, n = 0;
  for (let y = y0; y + 4 <= y0 + h; y += 4) {
    for (let x = x0; x + 4 <= x0 + w; x += 4) {
      for (let k = 0; k < 3; k++) {
        let sa = 0, sb = 0;
        for (let dy = 0; dy < 4; dy++) {
          for (let dx = 0; dx < 4; dx++) {
            sa += a.rgba[((y + dy) * a.w + x + dx) * 4 + k];
            sb += b.rgba[((y + dy) * b.w + x + dx) * 4 + k];
          }
        }
        sum += Math.abs(sa - sb) / 16;
        n++;
      }
    }
  }
  return sum / n;
}

// where the page is served; set once the server runs
let page_url = '';

async function open_page(browser, query = '', languages = undefined, before = undefined) {
  const page = await browser.new_page(VIEW_W, VIEW_H);
  if (before) await page.send('Page.addScriptToEvaluateOnNewDocument', {source: before});
  await page.open(page_url + query, languages);
  await page.wait_for('window.Module && Module.frameCount > 0', 'the first frame', 60);
  return page;
}

async function canvas_pixels(page) {
  const r = await page.eval('(() => { const r = canvas.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()');
  if (Math.round(r[2]) !== 1000 || Math.round(r[3]) !== 736) fail('the canvas is ' + r[2] + ' x ' + r[3] + ', not 1000 x 736');
  return page.pixels(r[0], r[1], 1000, 736);
}

function save_picture(picture, name) {
  // a PPM is enough for a person to look at what failed
  const out = process.env.PJOK_TEST_OUT || os.tmpdir();
  const file = path.join(out, 'pjok-web-' + scenario + '-' + name + '.ppm');
  const body = Buffer.alloc(picture.w * picture.h * 3);
  for (let i = 0; i < picture.w * picture.h; i++) for (let k = 0; k < 3; k++) body[i * 3 + k] = picture.rgba[i * 4 + k];
  fs.writeFileSync(file, Buffer.concat([Buffer.from('P6\n' + picture.w + ' ' + picture.h + '\n255\n'), body]));
  return file;
}

// The help page's band (below the logo, above the blinking prompt) holds still
// for the first 420 steps; the desktop's title picture shows it too. The page
// scales text with linear filtering and the picture is drawn by SDL's software
// renderer, so they differ a little; another language differs a lot.
const BAND = [0, 296, 1000, 280];
const BAND_LIMIT = 5;

async function check_title_band(page, code) {
  const broken = page.console.find((l) => l.includes('Kunne ikke læse indlejret billede') || l.includes('did not arrive'));
  if (broken) fail('a picture could not be decoded: ' + broken + '\n' + page.console.join('\n'));
  const shot = await canvas_pixels(page);
  const steps = await page.eval('Module.frameCount');
  const picture = path.join(work, 'title_' + code + '.bmp');
  run_desktop(['--sprog', code, '--titelbillede', picture]);
  const desktop_picture = read_bmp(picture);
  const d = difference(shot, desktop_picture, ...BAND);
  if (!(d < BAND_LIMIT)) {
    fail('the title screen (' + code + ') differs from the desktop picture by ' + d.toFixed(2) + ' on average; page: ' +
      save_picture(shot, 'page') + ' desktop: ' + picture + ' (after ' + steps + ' frames)');
  }
  return {shot, d};
}

async function main() {
  const chromium = find_chromium();
  if (!chromium) {
    console.log('SKIPPED: chromium is not installed (apt-get install chromium)');
    process.exit(77);
  }
  const {server, url} = await serve(page_dir, {'/recording.txt': path.join(data_dir, 'recording-level01.txt'),
    '/desktop-recording.txt': path.join(work, 'desktop-recording.txt')});
  const browser = new Browser(chromium, ['--window-size=' + VIEW_W + ',' + VIEW_H]);
  page_url = url;
  try {
    await scenarios[scenario](browser);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
}

// A recording's end line, and how it replays on the desktop and under node
// (headless, with the crash lines the simulation writes with REDNING_SNAK).
function end_line(text) {
  const m = /^# slut (\d+) skridt: (.*)$/m.exec(text);
  if (!m) fail('the recording has no end line:\n' + text.slice(-300));
  return {steps: Number(m[1]), line: m[2]};
}

function replay_elsewhere(file) {
  const home = path.join(work, 'home');
  fs.mkdirSync(home, {recursive: true});
  const out = {};
  for (const [name, command, prefix] of [['desktop', desktop, []], ['node', process.execPath, [process.env.PJOK_NODE_GAME]]]) {
    const dir = path.join(work, name + '-replay');
    fs.mkdirSync(dir, {recursive: true});
    const r = spawnSync(command, [...prefix, '--afspil', file, '--test', '1000000', '--ud', dir],
      {env: {...process.env, HOME: home, SDL_AUDIODRIVER: 'dummy', REDNING_SNAK: '1'}, cwd: work});
    if (r.status !== 0) fail(name + ' replay of ' + file + ' failed: ' + r.stderr);
    out[name] = {line: r.stdout.toString().trim(), crashes: (r.stderr.toString().match(/^styrt /gm) || []).length};
    fs.rmSync(dir, {recursive: true, force: true});
  }
  return out;
}

// a desktop game on the fiftieth (windy) city, recorded, replays under node and in the page to its end line
async function desktop_elsewhere(browser, how, check) {
  if (!process.env.PJOK_NODE_GAME) fail('PJOK_NODE_GAME is not set');
  const file = path.join(work, 'desktop-recording.txt');
  const dir = path.join(work, 'desktop-run');
  fs.mkdirSync(dir);
  const line = run_desktop(['--bane', '50', ...how, '--optag', file, '--ud', dir]).trim();
  const recorded = end_line(fs.readFileSync(file, 'utf8'));
  if (recorded.line !== line) fail('the desktop\'s recording ends "' + recorded.line + '", its run "' + line + '"');
  const r = replay_elsewhere(file);
  if (r.desktop.line !== line) fail('the desktop\'s game replays otherwise on the desktop: ' + r.desktop.line);
  if (r.node.line !== line) fail('the desktop\'s game replays otherwise under node: ' + r.node.line + '\n  recorded: ' + line);
  check(line, r.desktop.crashes);
  const page = await open_page(browser, '?lang=en&afspil=desktop-recording.txt');
  const said = await page.wait_console(/the replay of .* (agrees|drifted|was left)/, 'the end of the replay', 150);
  if (!said.includes('agrees with the recording') || !said.endsWith(': ' + line)) {
    fail('the desktop\'s game in the page: ' + said + '\n  recorded: ' + line);
  }
  console.log('desktop game (' + how.join(' ') + ') of ' + recorded.steps + ' steps with ' + r.desktop.crashes +
    ' crashes, in the page and under node: ' + line);
}

const scenarios = {
  async page_game_elsewhere(browser) {
    if (!process.env.PJOK_NODE_GAME) fail('PJOK_NODE_GAME is not set');
    const page = await open_page(browser, '?lang=en&bane=50');
    await page.key('Enter', 'Enter', 13, '\r');
    await page.wait_for('Module.appState === 1', 'the game to start');
    const up = () => page.key('ArrowUp', 'ArrowUp', 38, '', 0, 1200);
    const down = () => page.key('ArrowDown', 'ArrowDown', 40, '', 0, 5000);
    // up, then hover where the wind takes the helicopter, then down onto the street fast enough to crash
    const start = Date.now();
    let crashes = 0;
    while (Date.now() - start < 62000 && (await page.eval('Module.appState')) === 1) {
      await up();
      await sleep(crashes === 0 ? 20000 : 6000);
      await down();
      await sleep(4000);  // the parachute
      crashes++;
    }
    if ((await page.eval('Module.appState')) === 1) await page.key('Escape', 'Escape', 27, '');
    await page.wait_for('Module.appState !== 1', 'the game to end');
    const text = await page.eval('Module.lastRecording()');
    const file = path.join(work, 'page-recording.txt');
    fs.writeFileSync(file, text);
    const recorded = end_line(text);
    if (recorded.steps < 3000) fail('the page recorded only ' + recorded.steps + ' steps');
    const r = replay_elsewhere(file);
    for (const name of ['desktop', 'node']) {
      if (r[name].line !== recorded.line) {
        fail('the page\'s game replays otherwise on the ' + name + ': ' + r[name].line + '\n  recorded: ' + recorded.line);
      }
    }
    if (r.desktop.crashes < 1) fail('the page\'s game has no crash: ' + recorded.line);
    console.log('page game of ' + recorded.steps + ' steps with ' + r.desktop.crashes + ' crashes, on the desktop and under node: ' +
      recorded.line);
  },

  async desktop_game_elsewhere(browser) {
    // the autopilot reaches the finale from the fiftieth city after about 3500 steps
    await desktop_elsewhere(browser, ['--bot', '--test', '4100'], (line, crashes) => {
      if (!line.startsWith('tilstand 5,')) fail('the desktop\'s game did not reach the finale: ' + line);
    });
  },

  async desktop_crash_elsewhere(browser) {
    // up, hover in the wind, down onto the street fast enough to crash, three times
    const script = path.join(work, 'crashes.txt');
    fs.writeFileSync(script, ['60 4', '130 0', '1300 8', '1600 0', '1800 4', '1870 0', '2400 8', '2700 0', '2900 4',
      '2970 0', '3300 8', '3600 0'].join('\n') + '\n');
    await desktop_elsewhere(browser, ['--script', script, '--test', '3700'], (line, crashes) => {
      if (crashes < 2) fail('the desktop\'s game has ' + crashes + ' crashes: ' + line);
    });
  },


  async title(browser) {
    const page = await open_page(browser, '?lang=en');
    const {shot, d} = await check_title_band(page, 'en');
    // the comparison can fail: Danish in the same place is far off
    const danish = path.join(work, 'title_da.bmp');
    run_desktop(['--sprog', 'da', '--titelbillede', danish]);
    const other = difference(shot, read_bmp(danish), ...BAND);
    if (!(other > 1.8 * d && other > BAND_LIMIT)) fail('the Danish title is as close as the English one: ' + other + ' vs ' + d);
    console.log('title band: ' + d.toFixed(2) + ' from the desktop picture, ' + other.toFixed(2) + ' from the Danish one');
  },

  async start(browser) {
    const page = await open_page(browser, '?lang=en');
    const title = await canvas_pixels(page);
    await page.key('Enter', 'Enter', 13, '\r');
    await page.wait_for('Module.appState === 1', 'the game to start');
    await page.wait_for('Module.SDL2.audioContext.state === "running"', 'the sound to start');
    // listen to what the mixer hands the browser for half a second
    const peak = await page.eval(`new Promise((done) => {
      const node = Module.SDL2.audio.scriptProcessorNode, mix = node.onaudioprocess;
      let peak = 0;
      node.onaudioprocess = (e) => {
        mix(e);
        for (const v of e.outputBuffer.getChannelData(0)) peak = Math.max(peak, Math.abs(v));
      };
      setTimeout(() => done(peak), 500);
    })`);
    if (!(peak > 0.05)) fail('the game is silent in the page: peak ' + peak);
    const playing = await canvas_pixels(page);
    run_desktop(['--sprog', 'en', '--test', '1', '--ud', work]);
    const hud = read_bmp(path.join(work, 'f00000.bmp'));
    // the top bar: points, lives, level, fuel, water, heat
    const d = difference(playing, hud, 0, 0, 1000, 52);
    const from_title = difference(playing, title, 0, 0, 1000, 52);
    if (!(d < BAND_LIMIT)) fail('the head-up display differs from the desktop by ' + d.toFixed(2) + ': ' + save_picture(playing, 'page'));
    if (!(from_title > 2 * d)) fail('the head-up display looks like the title screen: ' + from_title + ' vs ' + d);
    console.log('head-up display: ' + d.toFixed(2) + ' from the desktop, ' + from_title.toFixed(2) +
      ' from the title screen; sound peak ' + peak.toFixed(2));
  },

  async replay(browser) {
    const recording = fs.readFileSync(path.join(data_dir, 'recording-level01.txt'), 'utf8');
    const recorded = /^# slut \d+ skridt: (.*)$/m.exec(recording)[1];
    const page = await open_page(browser, '?lang=en&afspil=recording.txt');
    const line = await page.wait_console(/the replay of .* (agrees|drifted|was left)/, 'the end of the replay', 90);
    if (!line.includes('agrees with the recording') || !line.endsWith(': ' + recorded)) {
      fail('the replay in the page: ' + line + '\n  recorded: ' + recorded);
    }
    await page.wait_for('Module.appState === 0', 'the title screen after the replay');
    console.log(line);
  },

  async highscore(browser) {
    // a table that any score beats, then the fiftieth city won at once
    let page = await open_page(browser, '?lang=en');
    const rows = Array.from({length: 10}, (_, i) => '-' + (i + 1) + ' 1 Row' + (i + 1)).join('\n') + '\n';
    await page.eval('new Promise((done) => { Module.FS.writeFile("' + SAVE_DIR + '/rekorder.txt", ' + JSON.stringify(rows) +
      '); Module.FS.syncfs(false, done); })');
    await page.send('Page.close');
    page = await open_page(browser, '?lang=en&bane=50', undefined, 'window.Module = {env: {REDNING_SLUT: "1"}};');
    await page.key('Enter', 'Enter', 13, '\r');
    await page.wait_for('Module.appState === 1', 'the game to start');
    // the finale ends by itself after 30 s, or on Enter once it has run a while
    for (let i = 0; i < 60 && (await page.eval('Module.appState')) === 1; i++) {
      await sleep(1000);
      await page.key('Enter', 'Enter', 13, '\r');
    }
    await page.wait_for('Module.appState === 2', 'the name entry');
    await page.type('Web');
    const stored = await page.eval('Module.savesStored || 0');
    await page.key('Enter', 'Enter', 13, '\r');
    await page.wait_for('Module.appState === 0', 'the title screen after the name');
    await page.wait_for('(Module.savesStored || 0) > ' + stored, 'the save to reach IndexedDB');
    await page.send('Page.close');

    page = await open_page(browser, '?lang=en');
    const table = await page.eval('Module.FS.readFile("' + SAVE_DIR + '/rekorder.txt", {encoding: "utf8"})');
    if (table.split('\n')[0] !== '0 50 Web') fail('after the reload the table begins with "' + table.split('\n')[0] + '"');
    if (table.split('\n')[1] !== '-1 1 Row1') fail('the old first row did not move down: ' + table);
    console.log('after the reload: ' + table.split('\n')[0]);
  },

  async language(browser) {
    let page = await open_page(browser, '?lang=ar');
    await check_title_band(page, 'ar');
    const title = await page.eval('document.title');
    if (!/[\u0600-\u06FF]/.test(title)) fail('?lang=ar: the page title is not Arabic: ' + title);
    await page.send('Page.close');
    page = await open_page(browser, '', 'ar,en;q=0.5');
    const languages = await page.eval('navigator.languages.join(",")');
    await check_title_band(page, 'ar');
    // L: the next language, Persian, whose pictures come only now
    const before = await page.eval('performance.getEntriesByType("resource").filter((e) => /_fa\\.png(\\?[^/]*)?$/.test(e.name)).length');
    if (before) fail('the Persian pictures came before they were needed');
    const frames = await page.eval('Module.frameCount');
    await page.key('l', 'KeyL', 76, 'l');
    await page.wait_for('performance.getEntriesByType("resource").filter((e) => /_fa\\.png(\\?[^/]*)?$/.test(e.name)).length === 2',
      'the Persian pictures');
    await page.wait_for('Module.frameCount > ' + (frames + 10), 'frames in Persian');
    await check_title_band(page, 'fa');
    console.log('Arabic from ?lang=ar and from a browser preferring ' + languages + ', then Persian with L: ' +
      title.slice(0, 40));
  },

  async measure(browser) {
    const page = await open_page(browser, '?lang=en');
    const first = await page.eval('Module.firstFrameMs');
    const before = await page.eval('JSON.stringify(performance.getEntriesByType("resource").filter((e) => e.responseEnd <= ' +
      'Module.firstFrameMs).map((e) => new URL(e.name).pathname.slice(1)))');
    // what each file costs on the wire as it is, gzipped and brotli'd (the pictures are sent as they are)
    const wire = {raw: 0, gz: 0, br: 0};
    for (const f of JSON.parse(before)) {
      const file = path.join(page_dir, f);
      if (!fs.existsSync(file)) continue;
      const raw = fs.statSync(file).size;
      wire.raw += raw;
      for (const k of ['gz', 'br']) wire[k] += fs.existsSync(file + '.' + k) ? fs.statSync(file + '.' + k).size : raw;
    }
    const f0 = await page.eval('Module.frameCount');
    await sleep(5000);
    const f1 = await page.eval('Module.frameCount');
    const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
    console.log('before the title frame: ' + JSON.parse(before).join(', '));
    console.log('  ' + mb(wire.raw) + ' as they are, ' + mb(wire.gz) + ' with gzip, ' + mb(wire.br) + ' with brotli');
    console.log('first title frame after ' + first.toFixed(0) + ' ms; ' + ((f1 - f0) / 5).toFixed(1) + ' frames per second');
  },

};

// ---- the page on a phone, by touch alone
async function open_phone(browser, w, h, query, before = undefined) {
  const page = await browser.new_page(w, h);
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {width: w, height: h, deviceScaleFactor: 3, mobile: true});
  await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  if (before) await page.send('Page.addScriptToEvaluateOnNewDocument', {source: before});
  await page.send('Page.navigate', {url: page_url + query});
  await page.wait_for('window.Module && Module.frameCount > 0', 'the first frame', 60);
  return page;
}

// the centre of an element of the page, and a point at (fx, fy) radii from it
async function spot(page, selector, fx = 0, fy = 0) {
  const r = await page.eval('(() => { const r = document.querySelector(' + JSON.stringify(selector) +
    ').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()');
  if (!(r[2] >= 48 && r[3] >= 48) && !selector.includes('data-key')) fail(selector + ' is ' + r[2] + ' x ' + r[3] + ' CSS px');
  return {x: r[0] + r[2] / 2 + fx * r[2] / 2, y: r[1] + r[3] / 2 + fy * r[3] / 2};
}

// fingers down (each {x, y}), held, then up
async function touch(page, points, hold_ms = 80) {
  const touchPoints = points.map((p, i) => ({x: p.x, y: p.y, id: i + 1, radiusX: 6, radiusY: 6, force: 1}));
  for (let i = 1; i <= touchPoints.length; i++) {
    await page.send('Input.dispatchTouchEvent', {type: i === 1 ? 'touchStart' : 'touchMove', touchPoints: touchPoints.slice(0, i)});
  }
  await sleep(hold_ms);
  await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

async function never_scrolled(page, when) {
  const s = await page.eval('[window.scrollX, window.scrollY, document.documentElement.scrollHeight, ' +
    'document.documentElement.scrollWidth, innerWidth, innerHeight, visualViewport.scale].join()');
  const [x, y, sh, sw, iw, ih, scale] = s.split(',').map(Number);
  if (x || y || sh > ih || sw > iw || scale !== 1) fail(when + ': the page scrolled or zoomed: ' + s);
}

async function phone(browser, w, h) {
  const label = w + ' x ' + h;
  let page = await open_phone(browser, w, h, '?lang=en');
  const keys = await page.eval('document.getElementById("keys").textContent');
  if (!keys.startsWith('tapstart')) fail(label + ': the key line is not the touch one: ' + keys);
  const store = await page.eval('[canvas.width, canvas.getBoundingClientRect().width, devicePixelRatio].join()');
  const [backing, css, ratio] = store.split(',').map(Number);
  if (Math.abs(backing - css * ratio) > 1) fail(label + ': the backing store is ' + backing + ' px for ' + css + ' CSS px at ' + ratio);
  const shot = path.join(process.env.PJOK_TEST_OUT || os.tmpdir(), 'pjok-web-' + scenario + '.png');
  fs.writeFileSync(shot, Buffer.from((await page.send('Page.captureScreenshot', {format: 'png'})).data, 'base64'));

  // a double tap and a long press on the words under the picture: no zoom, nothing selected
  const words_at = await page.eval('(() => { const r = document.getElementById("keys").getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()');
  const on_words = {x: words_at[0], y: words_at[1]};
  await touch(page, [on_words], 40);
  await sleep(60);
  await touch(page, [on_words], 40);
  await touch(page, [on_words], 900);
  await sleep(300);
  await never_scrolled(page, label + ' after a double tap');
  const selected = await page.eval('String(getSelection())');
  if (selected) fail(label + ': a long press selected "' + selected + '"');
  await touch(page, [await spot(page, 'canvas')]);
  await page.wait_for('Module.appState === 1', label + ': a tap to start the game');
  await never_scrolled(page, label + ' after the start');
  // up and right on the stick with one thumb, the bomb with the other, until a bomb falls
  const x0 = await page.eval('Module.game.x'), y0 = await page.eval('Module.game.y');
  const full = await page.eval('Module.game.water');
  const stick = await spot(page, '#stick', 0.6, -0.6), bomb = await spot(page, '#bomb');
  await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: stick.x, y: stick.y, id: 1}]});
  await page.wait_for('Module.game.y < ' + (y0 - 40) + ' && Module.game.x > ' + (x0 + 20), label + ': the helicopter to fly up and right', 20);
  await page.send('Input.dispatchTouchEvent', {type: 'touchMove',
    touchPoints: [{x: stick.x, y: stick.y, id: 1}, {x: bomb.x, y: bomb.y, id: 2}]});
  await page.wait_for('Module.game.water < ' + full, label + ': the water gauge to fall', 10);
  await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  const flown = await page.eval('[Module.game.x, Module.game.y, Module.game.water].join()');
  await touch(page, [await spot(page, '#pause')]);
  await page.wait_for('Module.game.paused === 1', label + ': the pause button');
  const ticks = await page.eval('Module.game.x + "," + Module.game.y');
  await sleep(300);
  if ((await page.eval('Module.game.x + "," + Module.game.y')) !== ticks) fail(label + ': the game moved while paused');
  await touch(page, [await spot(page, '#pause')]);
  await page.wait_for('Module.game.paused === 0', label + ': the pause button again');
  await never_scrolled(page, label + ' after flying');
  const flying = path.join(process.env.PJOK_TEST_OUT || os.tmpdir(), 'pjok-web-' + scenario + '-flying.png');
  fs.writeFileSync(flying, Buffer.from((await page.send('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
  // the page out of sight: the game pauses, and the sound the browser stopped comes back with the page
  await page.eval('Module.SDL2.audioContext.suspend()');
  await page.eval('Object.defineProperty(document, "hidden", {configurable: true, get: () => true}); ' +
    'document.dispatchEvent(new Event("visibilitychange"))');
  await page.wait_for('Module.game.paused === 1', label + ': the pause when the page is hidden');
  await page.eval('delete document.hidden; document.dispatchEvent(new Event("visibilitychange"))');
  await page.wait_for('Module.SDL2.audioContext.state === "running"', label + ': the sound after the page came back');
  await page.send('Page.close');

  // a game that makes the table, then the name on the page's keyboard
  page = await open_phone(browser, w, h, '?lang=en');
  const rows = Array.from({length: 10}, (_, i) => '-' + (i + 1) + ' 1 Row' + (i + 1)).join('\n') + '\n';
  await page.eval('new Promise((done) => { Module.FS.writeFile("' + SAVE_DIR + '/rekorder.txt", ' + JSON.stringify(rows) +
    '); Module.FS.syncfs(false, done); })');
  await page.send('Page.close');
  page = await open_phone(browser, w, h, '?lang=en&bane=50', 'window.Module = {env: {REDNING_SLUT: "1"}};');
  await touch(page, [await spot(page, 'canvas')]);
  await page.wait_for('Module.appState === 1', label + ': a tap to start the last city');
  for (let i = 0; i < 60 && (await page.eval('Module.appState')) === 1; i++) {
    await sleep(1000);
    await touch(page, [await spot(page, 'canvas')]);
  }
  await page.wait_for('Module.appState === 2', label + ': the name entry');
  await page.wait_for('getComputedStyle(document.getElementById("keyboard")).display === "flex"', label + ': the keyboard');
  for (const k of ['W', 'E', 'B']) {
    const at = await spot(page, '#keyboard [data-key="' + k + '"]');
    const size = await page.eval('(() => { const r = document.querySelector(\'#keyboard [data-key="' + k + '"]\').getBoundingClientRect(); return Math.min(r.width, r.height); })()');
    if (size < 32) fail(label + ': the key ' + k + ' is ' + size + ' CSS px');
    await touch(page, [at]);
  }
  const stored = await page.eval('Module.savesStored || 0');
  await touch(page, [await spot(page, '#keyboard [data-key="\u2713"]')]);
  await page.wait_for('Module.appState === 0', label + ': the title screen after the name');
  await page.wait_for('(Module.savesStored || 0) > ' + stored, label + ': the save');
  const table = await page.eval('Module.FS.readFile("' + SAVE_DIR + '/rekorder.txt", {encoding: "utf8"})');
  if (!/^\d+ 50 Web$/.test(table.split('\n')[0])) fail(label + ': the table begins with "' + table.split('\n')[0] + '"');
  // the title's high-score page comes round after the help page
  await page.wait_for('Math.floor(Module.game.ticks / 420) % 2 === 1', label + ': the high-score page', 20);
  await never_scrolled(page, label + ' at the high scores');
  const scores = path.join(process.env.PJOK_TEST_OUT || os.tmpdir(), 'pjok-web-' + scenario + '-scores.png');
  fs.writeFileSync(scores, Buffer.from((await page.send('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
  console.log(label + ': flew to ' + flown + ' from ' + [x0, y0, full].join() + ', paused, entered "' +
    table.split('\n')[0] + '"; backing store ' + backing + ' px; pictures ' + shot + ', ' + scores);
}

const key_line = (page) => page.eval('Array.from(document.querySelectorAll("#keys span")).map((s) => s.textContent).join("|")');

Object.assign(scenarios, {
  portrait: (browser) => phone(browser, 390, 844),
  landscape: (browser) => phone(browser, 844, 390),

  async words(browser) {
    // the loading bar and its words, as they change
    let page = await open_page(browser, '?lang=de', undefined, 'window.bar_seen = []; new MutationObserver(() => { ' +
      'const f = document.getElementById("fill"), s = document.getElementById("status"); ' +
      'if (f) window.bar_seen.push([parseFloat(f.style.width) || 0, s.textContent]); })' +
      '.observe(document, {subtree: true, attributes: true, childList: true, characterData: true});');
    const bar = JSON.parse(await page.eval('JSON.stringify(bar_seen)'));
    const widths = bar.map((b) => b[0]);
    if (widths.some((w, i) => i && w < widths[i - 1]) || Math.max(...widths) < 99) {
      fail('the loading bar ran ' + widths.join(' '));
    }
    const loading = bar.map((b) => b[1]).filter((t) => t.startsWith('Wird geladen… '));
    if (!loading.length || !/ von \d+,\d MB$/.test(loading[loading.length - 1])) fail('the German loading text: ' + loading.slice(-1));
    await page.wait_for('document.documentElement.lang === "de" && document.getElementById("keys").textContent.includes("Wasserbombe")',
      'the German key line');
    const line = await key_line(page);
    if (!line.startsWith('EnterStart|') || (await page.eval('document.documentElement.dir')) !== 'ltr') fail('the German key line: ' + line);
    // the tab keeps the game's name while the desktop's caption would move on
    const titles = new Set();
    for (let i = 0; i < 8; i++) {
      titles.add(await page.eval('document.title'));
      await sleep(150);
    }
    if (titles.size !== 1 || !titles.has('Pjok fliegt')) fail('the tab title moved: ' + [...titles].join(' / '));
    // a controller plugged in: its buttons join the line
    await page.eval('navigator.getGamepads = () => [{id: "pad", index: 0, connected: true, mapping: "standard", ' +
      'timestamp: 0, axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))}]; ' +
      'window.dispatchEvent(new Event("gamepadconnected"))');
    await page.wait_for('document.getElementById("keys").textContent.includes("Stick oder Steuerkreuzfliegen")', 'the controller\'s keys');
    await page.send('Page.close');

    page = await open_page(browser, '', 'he,en;q=0.5');
    await page.wait_for('document.documentElement.lang === "he" && document.documentElement.dir === "rtl"', 'the Hebrew page');
    const hebrew = await key_line(page);
    if (!hebrew.includes('פצצת מים')) fail('the Hebrew key line: ' + hebrew);
    const order = await page.eval('(() => { const s = document.querySelectorAll("#keys span"); return s[0].getBoundingClientRect().left > s[s.length - 1].getBoundingClientRect().left; })()');
    if (!order) fail('the Hebrew key line runs left to right');
    // L on the title: the next language, Arabic, and its words
    await page.key('l', 'KeyL', 76, 'l');
    await page.wait_for('document.documentElement.lang === "ar" && document.getElementById("keys").textContent.includes("قنبلة ماء")',
      'the Arabic words after L');
    const arabic_title = await page.eval('document.title');
    await page.send('Page.close');

    // a narrow window: the line wraps and drops its extras, never wider than the page
    page = await browser.new_page(600, 700);
    await page.open(page_url + '?lang=fi');
    await page.wait_for('window.Module && Module.frameCount > 0 && document.getElementById("keys").textContent.includes("vesipommi")', 'the Finnish page');
    const fits = await page.eval('(() => { const k = document.getElementById("keys"); return k.scrollWidth <= k.clientWidth && ' +
      'Array.from(k.children).every((s) => s.getBoundingClientRect().right <= innerWidth + 0.5 && s.getBoundingClientRect().left >= -0.5); })()');
    if (!fits) fail('the key line is cut off at 600 CSS px: ' + (await key_line(page)));
    await page.send('Page.close');

    // storage refused: said once, in the page's language
    page = await open_page(browser, '?lang=fr', undefined,
      'indexedDB.open = () => { throw new DOMException("refused", "SecurityError"); };');
    await page.wait_for('document.getElementById("notice").style.display === "block"', 'the storage notice');
    const notice = await page.eval('document.getElementById("notice").textContent');
    if (!notice.includes('ne seront pas conservés')) fail('the storage notice: ' + notice);
    console.log('loading: ' + loading[loading.length - 1] + ' in ' + widths.length + ' steps forward; words: ' + line.slice(0, 40) + '…; ' + hebrew.slice(0, 30) + '…; after L: ' + arabic_title + '; ' + notice);
  },

  async offline(browser) {
    // a copy of the page that can be rebuilt, on a server that can go away
    const dir = path.join(work, 'page');
    fs.cpSync(page_dir, dir, {recursive: true, filter: (f) => !/\.(gz|br)$/.test(f)});
    let up = true;
    const {server, url} = await serve(dir, {}, () => up);
    const first = JSON.parse(fs.readFileSync(path.join(dir, 'build.json'), 'utf8')).hash;
    const page = await browser.new_page(VIEW_W, VIEW_H);
    await page.open(url + '?lang=en');
    await page.wait_for('window.Module && Module.frameCount > 0', 'the first visit');
    await page.wait_for('navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready.then(() => true)', 'the worker');
    await page.wait_for('caches.keys().then((k) => k.length === 1 && k[0] === "pjokflyv-' + first + '")', 'the cache of the build');
    await page.wait_for('caches.open("pjokflyv-' + first + '").then((c) => c.keys()).then((k) => ' +
      'k.some((r) => r.url.includes("city_01.jpg")) && k.some((r) => r.url.includes("atlas_en.png")) && k.some((r) => r.url.endsWith("/")))', 'the kept files');

    const play_offline = async (hash) => {
      up = false;
      await page.eval('window.left_behind = true');
      await page.send('Page.reload', {ignoreCache: false});
      await page.wait_for('!window.left_behind && window.Module && Module.frameCount > 0 && Module.build === "' + hash + '"', 'the visit with no network (' + hash + ')', 60);
      // the first frames may come before the game takes keys
      for (let i = 0; i < 40 && (await page.eval('Module.appState')) !== 1; i++) {
        await page.key('Enter', 'Enter', 13, '\r');
        await sleep(250);
      }
      await page.wait_for('Module.appState === 1', 'a game with no network');
      up = true;
    };
    await play_offline(first);

    // a new build on the server: its hash and worker; the next visit takes it whole
    const next = (first[0] === 'a' ? 'b' : 'a') + first.slice(1);
    for (const f of ['build.json', 'sw.js']) {
      const file = path.join(dir, f);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(first).join(next));
    }
    await page.eval('window.left_behind = true');
    await page.send('Page.reload');
    await page.wait_for('!window.left_behind && window.Module && Module.frameCount > 0 && Module.build === "' + next + '"', 'the new build');
    await page.wait_for('caches.keys().then((k) => k.length === 1 && k[0] === "pjokflyv-' + next + '")', 'the new cache alone', 30);
    await page.wait_for('caches.open("pjokflyv-' + next + '").then((c) => c.keys()).then((k) => k.some((r) => r.url.includes("atlas_en.png")))',
      'the new build\'s pictures kept');
    await play_offline(next);
    server.close();
    console.log('offline: played from build ' + first + ' with the server gone, then from ' + next);
  },
});

main().catch((e) => {
  console.error('FAIL: ' + e.message);
  process.exit(1);
});
