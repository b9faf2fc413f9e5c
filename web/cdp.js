// A small driver for headless chromium through the DevTools protocol on a
// pipe (--remote-debugging-pipe), and a static file server for the page; both
// end with the process that uses them.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.txt': 'text/plain', '.css': 'text/css', '.json': 'application/json', '.jpg': 'image/jpeg'};

// serves dir on 127.0.0.1 at a free port; extra maps a URL path to a file
// outside it; while up() is false every request is cut off, as with no network
function serve(dir, extra = {}, up = () => true) {
  const server = http.createServer((req, res) => {
    if (!up()) {
      req.socket.destroy();
      return;
    }
    const url = decodeURIComponent(req.url.split('?')[0]);
    const file = extra[url] || path.join(dir, path.normalize(url === '/' ? '/index.html' : url));
    fs.readFile(file, (e, data) => {
      if (e) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': data.length, 'Cache-Control': 'no-store'});
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.unref();
    resolve({server, url: 'http://127.0.0.1:' + server.address().port + '/'});
  }));
}

function find_chromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) { /* next */ }
    }
  }
  return null;
}

class Browser {
  constructor(binary, args) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pjok-chromium-'));
    const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
      '--user-data-dir=' + this.profile, '--remote-debugging-pipe', '--autoplay-policy=user-gesture-required',
      ...args];
    // the sandbox needs user namespaces, which root (as in CI) does not get
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    this.proc = spawn(binary, flags, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    this.proc.stderr.on('data', () => {});
    this.next_id = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffered = '';
    this.proc.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const {resolve, reject} = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          for (const l of this.listeners) l(message);
        }
      }
    });
    this.exited = new Promise((resolve) => this.proc.on('exit', resolve));
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next_id++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject}));
  }

  async close() {
    try {
      this.send('Browser.close').catch(() => {});
      await Promise.race([this.exited, new Promise((r) => setTimeout(r, 3000))]);
    } finally {
      if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
      fs.rmSync(this.profile, {recursive: true, force: true});
    }
  }

  async new_page(width, height) {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    return new Page(this, sessionId, width, height);
  }
}

class Page {
  constructor(browser, sessionId, width, height) {
    this.browser = browser;
    this.session = sessionId;
    this.width = width;
    this.height = height;
    this.console = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        this.console.push(m.params.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' '));
      } else if (m.method === 'Runtime.exceptionThrown') {
        this.console.push('exception: ' + m.params.exceptionDetails.text + ' ' +
          (m.params.exceptionDetails.exception ? m.params.exceptionDetails.exception.description : ''));
      }
    });
  }

  send(method, params) {
    return this.browser.send(method, params, this.session);
  }

  async open(url, languages) {
    await this.send('Runtime.enable');
    await this.send('Page.enable');
    await this.send('Emulation.setDeviceMetricsOverride',
      {width: this.width, height: this.height, deviceScaleFactor: 1, mobile: false});
    if (languages) await this.send('Emulation.setUserAgentOverride', {userAgent: 'Mozilla/5.0', acceptLanguage: languages});
    await this.send('Page.navigate', {url});
  }

  async eval(expression) {
    const r = await this.send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (r.exceptionDetails) throw new Error('in the page: ' + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  }

  // polls a page expression until it is true
  async wait_for(expression, what, seconds = 30) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      try {
        if (await this.eval(expression)) return;
      } catch (e) { /* the page may be navigating */ }
      if (Date.now() > until) throw new Error('timed out waiting for ' + what + '\n  console: ' + this.console.join('\n  console: '));
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async wait_console(pattern, what, seconds = 60) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const line = this.console.find((l) => pattern.test(l));
      if (line) return line;
      if (Date.now() > until) throw new Error('timed out waiting for ' + what + '\n  console: ' + this.console.join('\n  console: '));
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // a key press as the keyboard makes it: down (with its text) and up
  async key(key, code, keyCode, text, modifiers = 0, hold_ms = 60) {
    const base = {key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers};
    await this.send('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', text, ...base});
    await new Promise((r) => setTimeout(r, hold_ms));
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', ...base});
  }

  async type(text) {
    for (const ch of text) {
      const upper = ch.toUpperCase();
      await this.key(ch, 'Key' + upper, upper.charCodeAt(0), ch);
    }
  }

  // the page's pixels in a CSS-pixel rectangle, as RGBA
  async pixels(x, y, w, h) {
    const r = await this.send('Page.captureScreenshot', {format: 'png', clip: {x, y, width: w, height: h, scale: 1}});
    return decode_png(Buffer.from(r.data, 'base64'));
  }
}

// 8-bit RGB or RGBA PNGs, as the screenshots are
function decode_png(data) {
  let pos = 8;
  let w = 0, h = 0, channels = 0;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      w = body.readUInt32BE(0);
      h = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('unexpected PNG kind');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * channels;
  const rows = Buffer.alloc(stride * h);
  for (let yy = 0; yy < h; yy++) {
    const filter = raw[yy * (stride + 1)];
    const line = raw.subarray(yy * (stride + 1) + 1, (yy + 1) * (stride + 1));
    const out = rows.subarray(yy * stride, (yy + 1) * stride);
    const up = yy ? rows.subarray((yy - 1) * stride, yy * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        default: {
          const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
      }
      out[i] = (line[i] + p) & 255;
    }
  }
  const rgba = Buffer.alloc(w * h * 4);
  for (let i = 0; i < w * h; i++) {
    for (let k = 0; k < 3; k++) rgba[i * 4 + k] = rows[i * channels + k];
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return {w, h, rgba};
}

// a 32-bit BMP as SDL writes it (bottom-up BGRA), as RGBA top-down
function read_bmp(file) {
  const d = fs.readFileSync(file);
  const offset = d.readUInt32LE(10), w = d.readInt32LE(18), h0 = d.readInt32LE(22), bpp = d.readUInt16LE(28);
  if (bpp !== 32) throw new Error(file + ': not a 32-bit BMP');
  const h = Math.abs(h0);
  const rgba = Buffer.alloc(w * h * 4);
  for (let y = 0; y < h; y++) {
    const src = offset + (h0 > 0 ? h - 1 - y : y) * w * 4;
    for (let x = 0; x < w; x++) {
      const s = src + x * 4, t = (y * w + x) * 4;
      rgba[t] = d[s + 2];
      rgba[t + 1] = d[s + 1];
      rgba[t + 2] = d[s];
      rgba[t + 3] = 255;
    }
  }
  return {w, h, rgba};
}

module.exports = {serve, find_chromium, Browser, decode_png, read_bmp};
