// The online table in headless chromium, against a real pjokflyv-server that
// serves the page and keeps its table in a temporary SQLite file.
//   node test_scores.js PAGE_DIR SERVER_BINARY SCENARIO
//     online   a game played by keys to its end, a name with markup typed: the server ranks it,
//              the page's table shows the name as text, and its watch link replays the game
//              to the end line the server computed; a forged end line: the page says the server's reason
//     offline  the server stopped: the page says the table is offline, the game's own table
//              still takes the name
// Exits 77 (skipped) when chromium is not installed.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {find_chromium, Browser} = require('./cdp.js');

const [page_dir, server_binary] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const scenario = process.argv[4];
const SAVE_DIR = '/home/web_user/.local/share/pjokflyv';
const VIEW_W = 1000, VIEW_H = 762;
// a name the table must show as it is, never as markup
const NAME = '<i>x</i>&';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pjok-scores-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const fail = (message) => {
  throw new Error(message);
};

// pjokflyv-server on a free port with a database of its own; resolves {proc, url}
function start_server() {
  const proc = spawn(server_binary, ['--listen', '127.0.0.1:0', '--db', path.join(work, 'scores.sqlite'),
    '--web', page_dir], {stdio: ['ignore', 'pipe', 'pipe']});
  let log = '';
  proc.stderr.on('data', (d) => {
    log += d;
  });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the server did not start: ' + log)), 20000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({proc, url: m[1], log: () => log});
      }
    });
    proc.on('exit', (code) => reject(new Error('the server exited with ' + code + ': ' + log)));
  });
}

function stop_server(server) {
  if (server.proc.exitCode !== null || server.proc.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    server.proc.on('exit', resolve);
    server.proc.kill('SIGTERM');
  });
}

function get_json(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (d) => {
        body += d;
      });
      res.on('end', () => {
        try {
          resolve({status: res.statusCode, json: JSON.parse(body)});
        } catch (e) {
          reject(new Error(url + ': ' + res.statusCode + ' ' + body.slice(0, 200)));
        }
      });
    }).on('error', reject);
  });
}

async function open_page(browser, url) {
  const page = await browser.new_page(VIEW_W, VIEW_H);
  await page.open(url);
  await page.wait_for('window.Module && Module.frameCount > 0', 'the first frame of ' + url, 90);
  return page;
}

const key_event = (page, type, key, keyCode) =>
  page.send('Input.dispatchKeyEvent', {type, key, code: key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode});

// a table the first game beats, then a game flown up and dropped onto the street until no life is left
async function play_to_name_entry(browser, url, lang, when_started = async () => {}) {
  let page = await open_page(browser, url + '?lang=' + lang);
  const rows = Array.from({length: 10}, (_, i) => '-' + (i + 1) + ' 1 Row' + (i + 1)).join('\n') + '\n';
  await page.eval('new Promise((done) => { Module.FS.writeFile("' + SAVE_DIR + '/rekorder.txt", ' + JSON.stringify(rows) +
    '); Module.FS.syncfs(false, done); })');
  await page.send('Page.close');
  page = await open_page(browser, url + '?lang=' + lang + '&bane=3');
  await page.key('Enter', 'Enter', 13, '\r');
  await page.wait_for('Module.appState === 1', 'the game to start');
  await when_started();
  const until = Date.now() + 150000;
  let drops = 0;
  while ((await page.eval('Module.appState')) === 1 && Date.now() < until) {
    const y0 = await page.eval('Module.game.y');
    await key_event(page, 'rawKeyDown', 'ArrowUp', 38);
    await page.wait_for('Module.game.y < ' + (y0 - 120) + ' || Module.appState !== 1', 'a climb', 8).catch(() => {});
    await key_event(page, 'keyUp', 'ArrowUp', 38);
    await key_event(page, 'rawKeyDown', 'ArrowDown', 40);
    await sleep(2500);
    await key_event(page, 'keyUp', 'ArrowDown', 40);
    drops++;
  }
  await page.wait_for('Module.appState === 2', 'the name entry after ' + drops + ' drops', 30);
  // typed as characters: the markup's keys are no game keys
  for (const ch of NAME) await page.send('Input.dispatchKeyEvent', {type: 'char', text: ch, key: ch});
  await page.key('Enter', 'Enter', 13, '\r');
  await page.wait_for('Module.appState === 0', 'the title screen after the name');
  return page;
}

const local_first_row = (page) =>
  page.eval('Module.FS.readFile("' + SAVE_DIR + '/rekorder.txt", {encoding: "utf8"}).split("\\n")[0]');

const scenarios = {
  async online(browser) {
    const server = await start_server();
    try {
      const page = await play_to_name_entry(browser, server.url, 'en');
      const recorded = await page.eval('Module.lastRecording()');
      const end = /^# slut \d+ skridt: (.*)$/m.exec(recorded);
      if (!end) fail('the page did not record the game: ' + JSON.stringify(recorded.slice(0, 200)));
      await page.wait_console(/the online table (took|refused)/, 'the answer of the online table', 60);
      const said = page.console.find((l) => /the online table (took|refused)/.test(l));
      if (!said.includes('took the game')) fail(said + '\n  server: ' + server.log());

      const {json} = await get_json(server.url + 'api/scores');
      const entry = json.entries.find((e) => e.name === NAME);
      if (!entry) fail('the table has no entry named ' + NAME + ': ' + JSON.stringify(json));
      if (entry.result_line !== end[1]) fail('the server replayed "' + entry.result_line + '", the page recorded "' + end[1] + '"');
      if ((await local_first_row(page)) !== entry.score + ' ' + entry.level + ' ' + NAME) {
        fail('the game\'s own table begins with "' + (await local_first_row(page)) + '"');
      }
      const notice = await page.eval('document.getElementById("notice").textContent');
      if (notice !== 'Number ' + entry.rank + ' in the online table!') fail('the page said: ' + notice);

      // a game whose end line claims more than it played: the page says the server's reason
      const forged = recorded.replace(/point (\d+)(, liv \d+, ombord \d+, reddet \d+\/\d+\n?)$/, (m, p, rest) => 'point ' + (Number(p) + 500) + rest);
      if (forged === recorded) fail('no end line to change in ' + JSON.stringify(recorded.slice(-120)));
      await page.eval('Module.lastRecording = () => ' + JSON.stringify(forged) + '; Module.nameEntered("Forger"); true');
      await page.wait_console(/the online table refused/, 'the refusal of a forged game', 60);
      await page.wait_for('document.getElementById("notice").textContent.startsWith("The online table did not take the game: ")', 'the refusal said');
      const refusal = await page.eval('document.getElementById("notice").textContent');
      if (!/replays to/.test(refusal)) fail('the refusal: ' + refusal);
      if ((await get_json(server.url + 'api/scores')).json.entries.some((e) => e.name === 'Forger')) fail('the forged game was ranked');

      // the table in the page: the panel the button opens at this size
      await page.eval('document.getElementById("scores-button").click()');
      await page.wait_for('document.querySelector("#scores.open #scores-played tr.mine")', 'the entry in the page\'s table');
      const cells = await page.eval('Array.from(document.querySelector("#scores-played tr.mine").cells).map((c) => c.textContent)');
      if (cells[1] !== NAME) fail('the name in the page\'s table: ' + JSON.stringify(cells));
      if (await page.eval('document.querySelector("#scores i") !== null')) fail('the name became markup in the page');
      const inside = await page.eval('(() => { const p = document.getElementById("scores").getBoundingClientRect(); ' +
        'return p.left >= 0 && p.right <= innerWidth && p.top >= 0 && p.bottom <= innerHeight; })()');
      if (!inside) fail('the panel is not inside the window');
      const href = await page.eval('document.querySelector("#scores-played tr.mine a.watch").href');
      if (!href.includes('afspil=' + encodeURIComponent('/api/scores/' + entry.id + '/recording'))) fail('the watch link: ' + href);

      // the watch link plays the game back to the server's end line
      page.console.length = 0;
      await page.eval('document.querySelector("#scores-played tr.mine a.watch").click()');
      const line = await page.wait_console(/the replay of .* (agrees|drifted|was left)/, 'the end of the replay', 150);
      if (!line.includes('agrees with the recording') || !line.endsWith(': ' + entry.result_line)) {
        fail('the replay in the page: ' + line + '\n  the server: ' + entry.result_line);
      }
      const kept = await page.eval('caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))' +
        '.then((lists) => lists.flat().map((r) => r.url).filter((u) => u.includes("/api/") || u.includes("/healthz")))');
      if (kept.length) fail('the online table\'s answers were kept for offline visits: ' + kept.join(', '));
      // a wide window: the table stands beside the picture, the picture keeps its size
      const wide = await browser.new_page(1500, VIEW_H);
      await wide.open(server.url + '?lang=de');
      await wide.wait_for('window.Module && Module.frameCount > 0', 'the wide page', 60);
      await wide.wait_for('document.querySelector("#scores.docked #scores-played tbody tr a.watch")', 'the table beside the picture');
      const layout = await wide.eval('(() => { const c = canvas.getBoundingClientRect(), t = document.getElementById("scores").getBoundingClientRect(); ' +
        'return [c.width, c.right <= t.left, t.right <= innerWidth, getComputedStyle(document.getElementById("scores-button")).display, ' +
        'document.getElementById("scores-title").textContent].join(); })()');
      if (layout !== '1000,true,true,none,Die besten Piloten online') fail('the wide layout: ' + layout);
      console.log('online: "' + NAME + '" ranked ' + entry.rank + ' with ' + entry.score + ' points (' + entry.result_line +
        '), shown as text; its watch link: ' + line + '; a forged one: ' + refusal);
    } finally {
      await stop_server(server);
    }
  },

  async offline(browser) {
    const server = await start_server();
    try {
      const page = await open_page(browser, server.url + '?lang=fr');
      await page.eval('document.getElementById("scores-button").click()');
      await page.wait_for('document.querySelector("#scores.open #scores-played").style.display === ""', 'the table online');
      await page.eval('document.getElementById("scores-close").click()');
      await page.send('Page.close');
      // the server goes while the game is played
      const game = await play_to_name_entry(browser, server.url, 'fr', () => stop_server(server));
      await game.wait_for('document.getElementById("notice").style.display === "block"', 'the notice');
      const notice = await game.eval('document.getElementById("notice").textContent');
      if (notice !== 'Le tableau en ligne est injoignable ; ton score est gardé dans ce navigateur.') fail('the page said: ' + notice);
      const row = await local_first_row(game);
      if (!/^\d+ 3 <i>x<\/i>&$/.test(row)) fail('the game\'s own table begins with "' + row + '"');
      await game.eval('document.getElementById("scores-button").click()');
      await game.wait_for('document.querySelector("#scores.open")', 'the panel');
      const panel = await game.eval('[document.getElementById("scores-status").textContent, ' +
        'document.getElementById("scores-played").style.display].join("|")');
      if (panel !== notice + '|none') fail('the panel with the server gone: ' + panel);
      console.log('offline: "' + notice + '"; the game\'s own table begins with "' + row + '"');
    } finally {
      await stop_server(server);
    }
  },
};

async function main() {
  const chromium = find_chromium();
  if (!chromium) {
    console.log('SKIPPED: chromium is not installed (apt-get install chromium)');
    process.exit(77);
  }
  const browser = new Browser(chromium, ['--window-size=' + VIEW_W + ',' + VIEW_H]);
  try {
    await scenarios[scenario](browser);
  } finally {
    await browser.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error('FAIL: ' + e.message);
  process.exit(1);
});
