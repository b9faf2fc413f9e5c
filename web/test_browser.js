// The game's page in headless chromium, checked against the desktop program.
//   node test_browser.js PAGE_DIR DESKTOP_BINARY DATA_DIR SCENARIO
//     title      the title screen matches the desktop's title picture
//     start      Enter starts a game with sound, and the head-up display matches the desktop's
//     replay     a recording made on the desktop replays in the page to its result line
//     highscore  a high score entered in the page is still there after a reload
//     language   ?lang=ar and a browser that prefers Arabic both give Arabic
//     measure    prints the download size, the time to the first frame and the frame rate
// Exits 77 (skipped) when chromium is not installed.
'use strict';
const {execFileSync} = require('child_process');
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
  const {server, url} = await serve(page_dir, {'/recording.txt': path.join(data_dir, 'recording-level01.txt')});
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

const scenarios = {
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
    const before = await page.eval('performance.getEntriesByType("resource").filter((e) => /_fa\\.png(\\?\\d+)?$/.test(e.name)).length');
    if (before) fail('the Persian pictures came before they were needed');
    const frames = await page.eval('Module.frameCount');
    await page.key('l', 'KeyL', 76, 'l');
    await page.wait_for('performance.getEntriesByType("resource").filter((e) => /_fa\\.png(\\?\\d+)?$/.test(e.name)).length === 2',
      'the Persian pictures');
    await page.wait_for('Module.frameCount > ' + (frames + 10), 'frames in Persian');
    await check_title_band(page, 'fa');
    console.log('Arabic from ?lang=ar and from a browser preferring ' + languages + ', then Persian with L: ' +
      title.slice(0, 40));
  },

  async measure(browser) {
    const sizes = ['pjokflyv.js', 'pjokflyv.wasm'].map((f) => fs.statSync(path.join(page_dir, f)).size);
    const gz = ['pjokflyv.js', 'pjokflyv.wasm'].map((f) =>
      require('zlib').gzipSync(fs.readFileSync(path.join(page_dir, f)), {level: 9}).length);
    const page = await open_page(browser, '?lang=en');
    const first = await page.eval('Module.firstFrameMs');
    const fetched = await page.eval('performance.getEntriesByType("resource").map((e) => e.name.split("/").pop() + " " + e.transferSize).join(", ")');
    const f0 = await page.eval('Module.frameCount');
    await sleep(5000);
    const f1 = await page.eval('Module.frameCount');
    console.log('download: js + wasm ' + sizes.join(' + ') + ' bytes raw, ' + gz.join(' + ') + ' gzipped; fetched: ' + fetched);
    console.log('first title frame after ' + first.toFixed(0) + ' ms; ' + ((f1 - f0) / 5).toFixed(1) + ' frames per second');
  },
};

main().catch((e) => {
  console.error('FAIL: ' + e.message);
  process.exit(1);
});
